#include "common/utf8.h"

#include <cassert>

namespace fhk {

void AppendUtf8(std::string& out, char32_t c) {
  auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

Utf8Step DecodeUtf8(std::string_view bytes) {
  assert(!bytes.empty());
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Step::Result::kCharacter, 1, lead};
  std::size_t length = 0;
  char32_t c = 0;
  // The second byte's range rules out the overlong forms (after E0, F0),
  // the surrogates (after ED) and what lies past U+10FFFF (after F4); C0,
  // C1 and F5-FF start nothing at all.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Step::Result::kMalformed, 1, 0};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= bytes.size()) return {Utf8Step::Result::kIncomplete, k, 0};
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) {
      return {Utf8Step::Result::kMalformed, k, 0};
    }
    c = (c << 6) | (b & 0x3F);
  }
  return {Utf8Step::Result::kCharacter, length, c};
}

}  // namespace fhk

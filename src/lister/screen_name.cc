#include "lister/screen_name.h"

#include <optional>

#include "common/code_page.h"

namespace fhk {
namespace {

// The character at name[i] in UTF-8 and its length; nothing for a byte that
// does not start a well-formed character (the byte is then taken alone).
std::optional<char32_t> DecodeUtf8(std::string_view name, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(name[k]); };
  const unsigned char lead = byte(i);
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t extra;
  char32_t c;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (i + extra >= name.size()) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not characters.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
  length = 1 + extra;
  return c;
}

}  // namespace

std::string SystemNameToCp852(std::string_view name, bool utf8,
                              const std::array<char32_t, 128>& upper_half) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = 1;
    std::optional<char32_t> c;
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (utf8) {
      c = DecodeUtf8(name, i, length);
    } else if (b < 0x80) {
      c = b;
    } else if (upper_half[b - 0x80] != 0) {
      c = upper_half[b - 0x80];
    }
    std::optional<std::uint8_t> byte = c ? UnicodeToCp852(*c) : std::nullopt;
    out += static_cast<char>(byte ? *byte : '?');
    i += length;
  }
  return out;
}

}  // namespace fhk

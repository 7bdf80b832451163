#include "common/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

namespace fhk {
namespace {

// Bytes 128-255. SHY (0xF0) and NBSP (0xFF) are written as escapes because
// they are invisible.
constexpr char32_t kUpperHalf[] =
    U"ÇüéâäůćçłëŐőîŹÄĆ"
    U"ÉĹĺôöĽľŚśÖÜŤťŁ×č"
    U"áíóúĄąŽžĘę¬źČş«»"
    U"░▒▓│┤ÁÂĚŞ╣║╗╝Żż┐"
    U"└┴┬├─┼Ăă╚╔╩╦╠═╬¤"
    U"đĐĎËďŇÍÎě┘┌█▄ŢŮ▀"
    U"ÓßÔŃńňŠšŔÚŕŰýÝţ´"
    U"\u00AD˝˛ˇ˘§÷¸°¨˙űŘř■\u00A0";
static_assert(sizeof(kUpperHalf) / sizeof(char32_t) == 128 + 1);

// The graphic characters that a PC screen shows for bytes 0-31; byte 0 is a
// blank cell.
constexpr char32_t kControlGlyphs[] =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
static_assert(sizeof(kControlGlyphs) / sizeof(char32_t) == 32 + 1);
constexpr char32_t kDeleteGlyph = U'⌂';

}  // namespace

char32_t Cp852ToUnicode(std::uint8_t byte) {
  return byte < 128 ? byte : kUpperHalf[byte - 128];
}

char32_t Cp852Glyph(std::uint8_t byte) {
  if (byte < 32) return kControlGlyphs[byte];
  if (byte == 127) return kDeleteGlyph;
  return Cp852ToUnicode(byte);
}

std::optional<std::uint8_t> UnicodeToCp852(char32_t c) {
  if (c < 128) return static_cast<std::uint8_t>(c);
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == c) return static_cast<std::uint8_t>(128 + i);
  }
  return std::nullopt;
}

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

namespace {

const char* SystemCharset() {
  static const char* const charset = nl_langinfo(CODESET);
  return charset;
}

}  // namespace

bool SystemCharsetIsUtf8() {
  static const bool utf8 = [] {
    std::string_view cs = SystemCharset();
    // "ANSI_X3.4-1968" is glibc's name for the C/POSIX locale's charset.
    return cs == "UTF-8" || cs == "utf8" || cs == "ANSI_X3.4-1968" || cs.empty();
  }();
  return utf8;
}

std::optional<std::string> Utf8ToSystem(std::string_view utf8) {
  if (SystemCharsetIsUtf8()) return std::string(utf8);
  iconv_t cd = iconv_open(SystemCharset(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

std::optional<std::string> ToSystemName(std::string_view cp852_name) {
  std::string utf8;
  utf8.reserve(cp852_name.size() * 2);
  for (char ch : cp852_name) {
    auto byte = static_cast<std::uint8_t>(ch);
    if (byte == 0) return std::nullopt;
    AppendUtf8(utf8, byte == '\\' ? U'/' : Cp852ToUnicode(byte));
  }
  return Utf8ToSystem(utf8);
}

}  // namespace fhk

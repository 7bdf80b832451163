#include "common/code_page.h"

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

char32_t Cp852ToUnicode(std::uint8_t byte) { return byte < 128 ? byte : kUpperHalf[byte - 128]; }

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

}  // namespace fhk

#include "lister/core/charset.h"

#include <array>
#include <cassert>

#include "common/code_page.h"
#include "common/utf8.h"

namespace fhk {
namespace {

// ISO 8859-2, bytes 160-255 (128-159 are control codes).
constexpr char32_t kLatin2High[] =
    U"\u00A0Ą˘Ł¤ĽŚ§¨ŠŞŤŹ\u00ADŽŻ"
    U"°ą˛ł´ľśˇ¸šşťź˝žż"
    U"ŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎ"
    U"ĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    U"ŕáâăäĺćçčéęëěíîď"
    U"đńňóôőö÷řůúűüýţ˙";
static_assert(sizeof(kLatin2High) / sizeof(char32_t) == 96 + 1);

// Code page 437, bytes 128-255.
constexpr char32_t kCp437High[] =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof(kCp437High) / sizeof(char32_t) == 128 + 1);

// Characters code page 852 lacks, each with the one it shows instead: the
// letter without its accent, plain quotes and dashes, and for the boxes that
// mix single and double lines the box of the same horizontal line.
constexpr char32_t kNearest[][2] = {
    {U'À', U'A'},  {U'Ã', U'A'},  {U'Å', U'A'},  {U'È', U'E'},  {U'Ê', U'E'},  {U'Ì', U'I'},
    {U'Ï', U'I'},  {U'Ð', U'Đ'},  {U'Ñ', U'N'},  {U'Ò', U'O'},  {U'Õ', U'O'},  {U'Ø', U'O'},
    {U'Ù', U'U'},  {U'Û', U'U'},  {U'à', U'a'},  {U'ã', U'a'},  {U'å', U'a'},  {U'è', U'e'},
    {U'ê', U'e'},  {U'ì', U'i'},  {U'ï', U'i'},  {U'ð', U'đ'},  {U'ñ', U'n'},  {U'ò', U'o'},
    {U'õ', U'o'},  {U'ø', U'o'},  {U'ù', U'u'},  {U'û', U'u'},  {U'ÿ', U'y'},  {U'‐', U'-'},
    {U'‑', U'-'},  {U'‒', U'-'},  {U'–', U'-'},  {U'—', U'-'},  {U'―', U'-'},  {U'−', U'-'},
    {U'‘', U'\''}, {U'’', U'\''}, {U'‚', U'\''}, {U'‛', U'\''}, {U'′', U'\''}, {U'“', U'"'},
    {U'”', U'"'},  {U'„', U'"'},  {U'‟', U'"'},  {U'″', U'"'},  {U'‹', U'<'},  {U'›', U'>'},
    {U'╒', U'╔'},  {U'╕', U'╗'},  {U'╘', U'╚'},  {U'╛', U'╝'},  {U'╞', U'╠'},  {U'╡', U'╣'},
    {U'╤', U'╦'},  {U'╧', U'╩'},  {U'╪', U'╬'},  {U'╓', U'┌'},  {U'╖', U'┐'},  {U'╙', U'└'},
    {U'╜', U'┘'},  {U'╟', U'├'},  {U'╢', U'┤'},  {U'╥', U'┬'},  {U'╨', U'┴'},  {U'╫', U'┼'},
    {U'▌', U'█'},  {U'▐', U'█'},
};

// The character of a byte in a set of one byte per character; kInvalid for
// Latin-2's control codes 128-159.
char32_t SingleByteChar(Charset charset, std::uint8_t byte) {
  if (byte < 0x80) return byte;
  switch (charset) {
    case Charset::kCp852:
      return Cp852ToUnicode(byte);
    case Charset::kLatin2:
      return byte < 0xA0 ? CharStep::kInvalid : kLatin2High[byte - 0xA0];
    case Charset::kCp437:
      return kCp437High[byte - 0x80];
    case Charset::kUtf8:
      break;
  }
  assert(false);
  return CharStep::kInvalid;
}

// byte -> cell for each set of one byte per character, built once.
using CellTable = std::array<std::uint8_t, 256>;
CellTable MakeCellTable(Charset charset) {
  CellTable table{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t c = SingleByteChar(charset, byte);
    // Code page 852's own bytes are their cells, its graphics for 0-31 too.
    table[b] = charset == Charset::kCp852 ? byte
               : c == CharStep::kInvalid  ? kMissingCell
                                          : CellOf(c);
  }
  return table;
}
const CellTable& CellsOf(Charset charset) {
  static const CellTable kCp852Cells = MakeCellTable(Charset::kCp852);
  static const CellTable kLatin2Cells = MakeCellTable(Charset::kLatin2);
  static const CellTable kCp437Cells = MakeCellTable(Charset::kCp437);
  return charset == Charset::kLatin2  ? kLatin2Cells
         : charset == Charset::kCp437 ? kCp437Cells
                                      : kCp852Cells;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Well-formed UTF-8 only (common/utf8.h); a byte that starts no character
// is taken alone.
CharStep DecodeUtf8(std::span<const std::uint8_t> bytes, bool more_follow) {
  const Utf8Step step =
      fhk::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  switch (step.result) {
    case Utf8Step::Result::kCharacter:
      return {step.character, static_cast<std::uint8_t>(step.length)};
    case Utf8Step::Result::kIncomplete:
      // A well-formed start cut by the end of the bytes at hand: wait for more.
      return {CharStep::kInvalid, static_cast<std::uint8_t>(more_follow ? 0 : 1)};
    case Utf8Step::Result::kMalformed:
      break;
  }
  return {CharStep::kInvalid, 1};
}

bool IsLetter(char32_t c) { return c == U'ß' || IsCapital(c) || UpperCaseOf(c) != c; }

// How well the high bytes of `sample` read as letters when byte b stands
// for read(b): a letter next to another letter scores 1 (0 when it is a
// capital after a small letter, as a wrong reading of a small accented
// letter often gives); a lone letter and box drawing score 0 (the frames of
// old screens would otherwise read as letters); anything else scores -1. A
// byte that repeats the one before it scores 0, as lines of box drawing do.
template <typename Read>
int LetterScore(std::span<const std::uint8_t> sample, Read read) {
  const auto letter_at = [&](std::size_t i) {
    return i < sample.size() && IsLetter(read(sample[i]));
  };
  int score = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const std::uint8_t byte = sample[i];
    if (byte < 0x80 || (i > 0 && sample[i - 1] == byte)) continue;
    const char32_t c = read(byte);
    if (!IsLetter(c)) {
      score -= c >= 0x2500 && c <= 0x259F ? 0 : 1;
      continue;
    }
    const bool after_letter = i > 0 && letter_at(i - 1);
    if (!after_letter && !letter_at(i + 1)) continue;
    const bool after_small = after_letter && !IsCapital(read(sample[i - 1]));
    if (!(after_small && IsCapital(c))) ++score;
  }
  return score;
}

bool LooksLikeUtf8(std::span<const std::uint8_t> sample, bool whole) {
  std::size_t characters = 0, invalid = 0;
  for (std::size_t i = 0; i < sample.size();) {
    const CharStep step = DecodeUtf8(sample.subspan(i), !whole);
    if (step.length == 0) break;  // cut by the end of the sample
    if (step.code == CharStep::kInvalid) ++invalid;
    if (step.code != CharStep::kInvalid && step.length > 1) ++characters;
    i += step.length;
  }
  // A stray byte or two among many characters (a pasted name in a log) is
  // still UTF-8; text in a one-byte set makes many invalid bytes and
  // scarcely a character.
  return characters > 0 && invalid * 16 <= characters;
}

}  // namespace

std::string_view CharsetName(Charset charset) {
  switch (charset) {
    case Charset::kCp852:
      return "CP852";
    case Charset::kLatin2:
      return "Latin-2";
    case Charset::kUtf8:
      return "UTF-8";
    case Charset::kCp437:
      return "CP437";
  }
  return "";
}

std::optional<Charset> ParseCharsetName(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    Charset charset;
  } kNames[] = {
      {"cp852", Charset::kCp852},      {"852", Charset::kCp852},
      {"ibm852", Charset::kCp852},     {"latin-2", Charset::kLatin2},
      {"latin2", Charset::kLatin2},    {"iso-8859-2", Charset::kLatin2},
      {"iso8859-2", Charset::kLatin2}, {"iso-8859-2:1987", Charset::kLatin2},
      {"l2", Charset::kLatin2},        {"utf-8", Charset::kUtf8},
      {"utf8", Charset::kUtf8},        {"cp437", Charset::kCp437},
      {"437", Charset::kCp437},        {"ibm437", Charset::kCp437},
  };
  std::string lower(name);
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  for (const auto& entry : kNames) {
    if (entry.name == lower) return entry.charset;
  }
  return std::nullopt;
}

std::string_view KnownCharsetNames() { return "CP852, Latin-2, UTF-8, CP437"; }

Charset NextCharset(Charset charset) {
  switch (charset) {
    case Charset::kCp852:
      return Charset::kLatin2;
    case Charset::kLatin2:
      return Charset::kUtf8;
    case Charset::kUtf8:
      return Charset::kCp437;
    case Charset::kCp437:
      break;
  }
  return Charset::kCp852;
}

CharStep DecodeChar(Charset charset, std::span<const std::uint8_t> bytes, bool more_follow) {
  assert(!bytes.empty());
  if (charset == Charset::kUtf8) return DecodeUtf8(bytes, more_follow);
  return {SingleByteChar(charset, bytes[0]), 1};
}

std::uint8_t CellOf(char32_t c) {
  // Control characters keep their byte, which shows as the code page's
  // graphic; the C1 controls have none.
  if (c < 0x20 || c == 0x7F) return static_cast<std::uint8_t>(c);
  if (c >= 0x80 && c < 0xA0) return kMissingCell;
  if (std::optional<std::uint8_t> byte = UnicodeToCp852(c)) return *byte;
  for (const auto& pair : kNearest) {
    if (pair[0] == c) return *UnicodeToCp852(pair[1]);
  }
  return kMissingCell;
}

CellStep NextCell(Charset charset, std::span<const std::uint8_t> bytes, bool more_follow) {
  assert(!bytes.empty());
  if (charset != Charset::kUtf8) return {CellsOf(charset)[bytes[0]], 1};
  const CharStep step = DecodeUtf8(bytes, more_follow);
  if (step.code == CharStep::kInvalid) return {kInvalidByteCell, step.length};
  return {CellOf(step.code), step.length};
}

void HexCharCells(Charset charset, std::span<const std::uint8_t> bytes, std::size_t count,
                  std::uint8_t* cells) {
  assert(count <= bytes.size());
  std::size_t i = 0;
  if (charset == Charset::kUtf8) {
    while (i < count && i < 3 && IsContinuation(bytes[i])) cells[i++] = kContinuationCell;
  }
  while (i < count) {
    const CellStep step = NextCell(charset, bytes.subspan(i), false);
    cells[i++] = step.cell;
    for (std::size_t k = 1; k < step.length && i < count; ++k) cells[i++] = kContinuationCell;
  }
}

bool EncodeChar(Charset charset, char32_t c, std::string& out) {
  if (c < 0x80 || charset == Charset::kUtf8) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    AppendUtf8(out, c);
    return true;
  }
  for (int b = 0x80; b < 0x100; ++b) {
    if (SingleByteChar(charset, static_cast<std::uint8_t>(b)) == c) {
      out.push_back(static_cast<char>(b));
      return true;
    }
  }
  return false;
}

char32_t UpperCaseOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // Latin-1: à-þ over À-Þ, but ÷ is no letter; ÿ's capital is far away.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs capital and small letter, capital first, except
  // in the two stretches where the pairs start one later (Ĺ-ň, Ź-ž).
  if (c >= 0x100 && c <= 0x17E && c != 0x138 && c != 0x149) {
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    if ((c % 2 == 0) == odd_capitals) return c - 1;
  }
  return c;
}

bool IsCapital(char32_t c) {
  if (c >= U'A' && c <= U'Z') return true;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
  if (c == 0x178) return true;
  if (c >= 0x100 && c <= 0x17E && c != 0x138 && c != 0x149) {
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    return (c % 2 == 1) == odd_capitals;
  }
  return false;
}

Charset DetectCharset(std::span<const std::uint8_t> sample, bool whole) {
  if (LooksLikeUtf8(sample, whole)) return Charset::kUtf8;
  int high = 0;
  for (std::uint8_t byte : sample) high += byte >= 0x80 ? 1 : 0;
  const int cp852 = LetterScore(sample, [](std::uint8_t b) { return Cp852ToUnicode(b); });
  const int latin2 =
      LetterScore(sample, [](std::uint8_t b) { return SingleByteChar(Charset::kLatin2, b); });
  // Far better: by at least a quarter of the high bytes, and by two.
  const int margin = high / 4 > 2 ? high / 4 : 2;
  return latin2 - cp852 >= margin ? Charset::kLatin2 : Charset::kCp852;
}

}  // namespace fhk

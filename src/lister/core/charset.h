// Charset: the character sets the viewer reads decoded data in, and how
// their characters become the console's code page 852 cells.
//
// All four sets agree with ASCII below 128, so line feeds, tabs and carriage
// returns are the same bytes in each. Every character takes one cell: a
// control byte its code page 852 graphic, a character the code page lacks a
// near letter where one exists (`à` as `a`, `“` as `"`) and kMissingCell
// otherwise, and each byte of invalid UTF-8 kInvalidByteCell; neither
// replacement is a control byte. Pure functions over constant tables.
#ifndef FHK_LISTER_CORE_CHARSET_H_
#define FHK_LISTER_CORE_CHARSET_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fhk {

// In the order the viewer's key steps through them.
enum class Charset : std::uint8_t { kCp852, kLatin2, kUtf8, kCp437 };

// The name the status line shows: "CP852", "Latin-2", "UTF-8", "CP437".
std::string_view CharsetName(Charset charset);
// A name as the command line gives it, in any case: the names above and the
// usual others ("852", "ibm852", "iso-8859-2", "latin2", "utf8", "437", ...).
std::optional<Charset> ParseCharsetName(std::string_view name);
// The four names for a usage error: "CP852, Latin-2, UTF-8, CP437".
std::string_view KnownCharsetNames();
// The set after `charset`, the last one followed by the first.
Charset NextCharset(Charset charset);

// ■ for a byte that starts no character; ¤ for a character without a cell.
inline constexpr std::uint8_t kInvalidByteCell = 0xFE;
inline constexpr std::uint8_t kMissingCell = 0xCF;
// ˙ in the hex view's character column under each further byte of a UTF-8
// character, whose cell stands under its first byte.
inline constexpr std::uint8_t kContinuationCell = 0xFA;

// One character read from the front of some bytes. `length` is the number
// of bytes it takes, 0 only when more bytes are to come and a UTF-8
// character is cut by the end of those at hand (read again with more).
struct CharStep {
  static constexpr char32_t kInvalid = 0xFFFFFFFF;
  char32_t code;  // kInvalid for a byte that starts no character
  std::uint8_t length;
};
// Reads the character at the front of `bytes` (not empty). Without
// `more_follow` the bytes end the data: a cut character is an invalid byte.
CharStep DecodeChar(Charset charset, std::span<const std::uint8_t> bytes, bool more_follow);

// The cell of one character read from the front of `bytes`, and the bytes
// it takes (0 as for DecodeChar).
struct CellStep {
  std::uint8_t cell;
  std::uint8_t length;
};
CellStep NextCell(Charset charset, std::span<const std::uint8_t> bytes, bool more_follow);
// The cell that shows `c`.
std::uint8_t CellOf(char32_t c);

// The hex view's character column: one cell under each of bytes[0, count).
// `bytes` may hold up to 3 more bytes after the row, so that a UTF-8
// character begun at its end shows; up to 3 continuation bytes at its start
// belong to a character begun in the row before and get kContinuationCell.
void HexCharCells(Charset charset, std::span<const std::uint8_t> bytes, std::size_t count,
                  std::uint8_t* cells);

// Appends the bytes of `c` in `charset`; false (nothing appended) when the
// set has no such character.
bool EncodeChar(Charset charset, char32_t c, std::string& out);

// The capital of a small letter (Latin letters with or without accents), or
// `c` itself; whether `c` is a capital letter.
char32_t UpperCaseOf(char32_t c);
bool IsCapital(char32_t c);

// The set a text is most likely in, from a sample of it: UTF-8 when the
// sample is UTF-8 with characters beyond ASCII (a character cut by the end
// of a sample that is not `whole` still counts as well-formed); otherwise
// CP852, unless the sample's high bytes read as letters far better in
// Latin-2. CP437 is never guessed.
Charset DetectCharset(std::span<const std::uint8_t> sample, bool whole);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_CHARSET_H_

// Hex layout: how wide the hex view's rows are, which rows it shows, and the
// class of each byte.
//
// A row is the offset, two spaces, the bytes in hex in groups of eight (one
// more space between groups), two spaces, and the bytes as cells:
//   00000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP
// Rows hold 16, 24 or 32 bytes, as many as the window's width allows.
// HexSqueeze shows a run of equal rows as its first row and one `*` row, as
// `hexdump -C` does. Pure.
#ifndef FHK_LISTER_CORE_HEX_LAYOUT_H_
#define FHK_LISTER_CORE_HEX_LAYOUT_H_

#include <cstdint>
#include <span>
#include <vector>

namespace fhk {

// Hex digits of the offset column for offsets up to `largest`: 8 up to
// 4 GiB, more beyond.
int HexOffsetDigits(std::uint64_t largest);

// Columns count from 0 at the row's first cell.
struct HexLayout {
  int digits = 8;
  int bytes_per_row = 16;

  int ByteColumn(int i) const { return digits + 2 + 3 * i + i / 8; }
  int CellColumn(int i) const { return ByteColumn(bytes_per_row - 1) + 4 + i; }
  int width() const { return CellColumn(bytes_per_row); }
};
// The widest rows that fit in `columns` (16 when none does) for offsets up
// to `largest`.
HexLayout ChooseHexLayout(int columns, std::uint64_t largest);

enum class HexRowShow : std::uint8_t {
  kRow,     // shown
  kStar,    // shown as `*`: the first row that repeats the row before
  kHidden,  // a further repeat
};
class HexSqueeze {
 public:
  // Classifies the next row. A row is compared with the one before it,
  // shown or not; the first row after a restart and a row of another length
  // (the last) are always shown.
  HexRowShow Next(std::span<const std::uint8_t> row);
  // The next row starts afresh, as the top row of a screen does.
  void Restart() { has_previous_ = false; }

 private:
  std::vector<std::uint8_t> previous_;
  bool has_previous_ = false;
  bool starred_ = false;  // a `*` stands for the run of previous_
};

// The classes the hex view tells apart.
enum class ByteClass : std::uint8_t {
  kNul,
  kControl,    // 1-31 and 127
  kPrintable,  // 32-126
  kHigh,       // 128-255
};
ByteClass ClassOfByte(std::uint8_t byte);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_HEX_LAYOUT_H_

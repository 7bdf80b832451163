// HexView: the decoded data as rows of 16 bytes: the offset of the row, the
// bytes in hex, and the bytes as the cells of their characters in the view's
// character set (charset.h: HexCharCells).
//
// HexDigitsFor and DrawHexBytes lay out the same columns for the records
// view's literal bytes.
#ifndef FHK_LISTER_HEX_VIEW_H_
#define FHK_LISTER_HEX_VIEW_H_

#include <vector>

#include "lister/data_reader.h"
#include "lister/fhk_index.h"
#include "lister/list_view.h"

namespace fhk {

inline constexpr int kHexRowBytes = 16;

// The number of hex digits that offsets up to `largest` take (at least 8).
int HexDigitsFor(std::uint64_t largest);

// Puts `offset` in `digits` hex digits from column 1 of `row`, and `count`
// bytes (at most kHexRowBytes) in hex after it and, unless `cells` is null,
// their `count` cells at the right.
void DrawHexBytes(Frame& frame, int row, int digits, std::uint64_t offset,
                  const std::uint8_t* bytes, int count, const std::uint8_t* cells);
// Shows those of the `count` bytes DrawHexBytes put on `row` from data
// offset `offset` that lie in `mark` in kMatchAttribute: their hex digits
// and, with `cells`, their cells.
void MarkHexBytes(Frame& frame, int row, int digits, std::uint64_t offset, int count,
                  DataRange mark, bool cells);
// The column where DrawHexBytes starts the bytes as cells.
int HexCellsColumn(int digits);
// The column of the byte `i` in hex.
int HexByteColumn(int digits, int i);

class HexView : public ListView {
 public:
  explicit HexView(FhkIndex& index);

  std::string_view name() const override;
  std::uint64_t KnownRows() const override;
  void Draw(std::uint64_t top, std::uint64_t left, Frame& frame, int first_row, int count) override;
  std::uint64_t OffsetOfRow(std::uint64_t row) override { return row * kHexRowBytes; }
  std::uint64_t RowOfOffset(std::uint64_t offset) override { return offset / kHexRowBytes; }
  ReadStatus status() const override { return data_.status(); }
  std::string_view row_label() const override;

 private:
  FhkIndex& index_;
  DataReader data_;
  int digits_;
  std::vector<std::uint8_t> bytes_;  // the rows shown, and a character's worth more
};

}  // namespace fhk

#endif  // FHK_LISTER_HEX_VIEW_H_

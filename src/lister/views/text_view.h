// TextView: the decoded data as text. Rows end at a line feed (a CR right
// before it is not shown) or after kTextRowBytes bytes; tabs stop every 8
// columns; every other character, read in the view's character set, takes
// one cell (text_layout.h), control bytes as the code page's graphics.
//
// With a record width, rows are that many bytes each, whatever they hold,
// and every byte shows as a cell: fixed records line up one a row. Rows
// wider than the window are cut, with kCutMark in the last column, and
// scroll sideways; or they wrap into lines of the window's width. Wrapped
// lines are never counted for the whole file: a place is a row and a line
// of it, and moving reads only the rows it passes (one row is at most
// kTextRowBytes bytes, or a record).
#ifndef FHK_LISTER_VIEWS_TEXT_VIEW_H_
#define FHK_LISTER_VIEWS_TEXT_VIEW_H_

#include <vector>

#include "lister/core/text_layout.h"
#include "lister/file/data_reader.h"
#include "lister/file/fhk_index.h"
#include "lister/views/list_view.h"

namespace fhk {

static_assert(kMaxRecordWidth <= kTextRowBytes, "a record is no longer than a row of text");
// At the right edge of a row that goes on past it.
inline constexpr std::uint8_t kCutMark = '>';

class TextView : public ListView {
 public:
  // `index` must outlive the view.
  explicit TextView(FhkIndex& index);

  std::string_view name() const override;
  std::uint64_t KnownRows() const override;
  void Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row, int count) override;
  std::uint64_t Down(Place& place, std::uint64_t lines) override;
  std::uint64_t Up(Place& place, std::uint64_t lines) override;
  Place LastLine() override;
  bool SetWidth(int columns) override;
  bool rows_follow_width() const override { return wrap_; }
  bool scrolls_sideways() const override { return !wrap_; }
  std::uint64_t OffsetOfRow(std::uint64_t row) override;
  std::uint64_t RowOfOffset(std::uint64_t offset) override;
  std::uint64_t OffsetOfPlace(const Place& place) override;
  Place PlaceOfOffset(std::uint64_t offset) override;
  ReadStatus status() const override;
  std::string_view row_label() const override;
  std::uint64_t ColumnOfOffset(std::uint64_t offset) override;

  void SetWrap(bool wrap) { wrap_ = wrap; }
  bool wrap() const { return wrap_; }
  // 0: rows end at line feeds; otherwise at most kMaxRecordWidth.
  void SetRecordWidth(std::uint32_t width) { record_width_ = width; }
  std::uint32_t record_width() const { return record_width_; }

 private:
  // Reads the row at the data reader's place into row_ and lays it out in
  // cells_; false at the end of the data.
  bool ReadRow();
  // Seeks row `row` and reads it; the offset of its first byte.
  std::uint64_t LoadRow(std::uint64_t row);
  // Cells [from, from + the frame's width) of the row read last, from data
  // offset `start`, on the frame's `row`, the match's cells marked.
  void DrawCells(std::uint64_t from, std::uint64_t start, Frame& frame, int row) const;
  std::uint64_t RowLines() const { return WrappedLines(cells_.size(), columns_); }

  FhkIndex& index_;
  DataReader data_;
  ItemReader places_;              // finds the row of an offset
  std::vector<std::uint8_t> row_;  // one row's bytes, its line feed included
  std::vector<TextCell> cells_;    // row_ laid out
  bool wrap_ = false;
  std::uint32_t record_width_ = 0;
  int columns_ = 80;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWS_TEXT_VIEW_H_

// TextView: the decoded data as text. Rows end at a line feed (a CR right
// before it is not shown) or after kTextRowBytes bytes; tabs stop every 8
// columns; every other character, read in the view's character set, takes
// one cell (charset.h), control bytes as the code page's graphics.
#ifndef FHK_LISTER_TEXT_VIEW_H_
#define FHK_LISTER_TEXT_VIEW_H_

#include <vector>

#include "lister/data_reader.h"
#include "lister/fhk_index.h"
#include "lister/list_view.h"

namespace fhk {

class TextView : public ListView {
 public:
  // `index` must outlive the view.
  explicit TextView(FhkIndex& index);

  std::string_view name() const override;
  std::uint64_t KnownRows() const override;
  void Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row, int count) override;
  bool scrolls_sideways() const override { return true; }
  std::uint64_t OffsetOfRow(std::uint64_t row) override;
  std::uint64_t RowOfOffset(std::uint64_t offset) override;
  ReadStatus status() const override;
  std::string_view row_label() const override;
  std::uint64_t ColumnOfOffset(std::uint64_t offset) override;

 private:
  // The row from the data reader's place on: up to its line feed, or
  // kTextRowBytes bytes.
  void ReadRow();

  FhkIndex& index_;
  DataReader data_;
  ItemReader places_;              // finds the row of an offset
  std::vector<std::uint8_t> row_;  // one row's bytes, its line feed included
};

// The cells of one text row: `bytes` read in `charset` and laid out from
// column 0, and the columns [left, left + width) of that put on `frame` from
// column 1 of `row`. The bytes start at data offset `offset`; the cells of
// those in `mark` stand out.
void DrawTextRow(const std::vector<std::uint8_t>& bytes, Charset charset, std::uint64_t left,
                 Frame& frame, int row, std::uint64_t offset = 0, DataRange mark = {});

}  // namespace fhk

#endif  // FHK_LISTER_TEXT_VIEW_H_

// RecordsView: the .fhk file as the encoder wrote it, a row per record:
// the header byte, rows of up to kRecordRowLiterals literal bytes, each run
// record as "COUNT × BYTE", and the final byte, each with its file offset.
#ifndef FHK_LISTER_VIEWS_RECORDS_VIEW_H_
#define FHK_LISTER_VIEWS_RECORDS_VIEW_H_

#include <vector>

#include "lister/core/hex_layout.h"
#include "lister/file/fhk_index.h"
#include "lister/file/item_reader.h"
#include "lister/file/record_reader.h"
#include "lister/views/list_view.h"

namespace fhk {

class RecordsView : public ListView {
 public:
  explicit RecordsView(FhkIndex& index);

  std::string_view name() const override;
  std::uint64_t KnownRows() const override;
  void Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row, int count) override;
  std::uint64_t OffsetOfRow(std::uint64_t row) override;
  std::uint64_t RowOfOffset(std::uint64_t offset) override;
  ReadStatus status() const override;
  bool file_offsets() const override { return true; }
  std::string_view row_label() const override;

 private:
  // Row `i` of rows_, literal bytes, on the frame's `row`.
  void DrawLiterals(Frame& frame, int row, std::size_t i) const;
  // A header, run or final record on the frame's `row`.
  void DrawRecord(Frame& frame, int row, const RecordRow& record) const;

  FhkIndex& index_;
  RecordReader records_;
  ItemReader places_;            // finds the row of an offset
  HexLayout layout_;             // 16 bytes a row, whatever the width
  std::vector<RecordRow> rows_;  // the rows of a Draw
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWS_RECORDS_VIEW_H_

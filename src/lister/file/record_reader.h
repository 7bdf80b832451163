// RecordReader: the listed file's records as the records view shows them, a
// row at a time, from a row the index finds.
//
// A row is the header byte, a run record, the final byte, or up to
// kRecordRowLiterals literal bytes (a row of literals ends before the next
// record). One reader finds the row and reads on from it, so the item in
// which the row starts and the bytes given from it come from one read of
// the file. A failed read ends the rows with the reader's status.
#ifndef FHK_LISTER_FILE_RECORD_READER_H_
#define FHK_LISTER_FILE_RECORD_READER_H_

#include <cstddef>
#include <cstdint>

#include "lister/file/fhk_index.h"
#include "lister/file/item_reader.h"

namespace fhk {

struct RecordRow {
  enum class Kind : std::uint8_t { kHeader, kLiterals, kRun, kFinal };
  Kind kind = Kind::kHeader;
  std::uint64_t offset = 0;       // the file offset of its first byte
  std::uint64_t data_offset = 0;  // the data offset of the first byte it stands for
  // Its bytes in the file: the header byte, the literals, the run record's
  // three, or the final byte.
  std::uint8_t bytes[kRecordRowLiterals] = {};
  std::size_t size = 0;
};

class RecordReader {
 public:
  // `index` must outlive the reader; `window` is as for ItemReader.
  explicit RecordReader(FhkIndex& index, std::size_t window = kWindowSize);

  // Moves to records row `row` (row 0 is the header's); past the last row,
  // to the end.
  void SeekRow(std::uint64_t row);
  // The next row; false at the end or after a failed read.
  bool NextRow(RecordRow& row);
  ReadStatus status() const { return reader_.status(); }

 private:
  const FhkIndex& index_;
  ItemReader reader_;
  bool header_next_ = false;
  // A record read while a row of literals was being filled: the next row's.
  bool has_pending_ = false;
  ListedItem pending_;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_RECORD_READER_H_

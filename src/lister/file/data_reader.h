// DataReader: the decoded data of the listed file from a place the index
// finds (a data offset, or the start of a text row), a byte at a time.
//
// One reader finds the place and reads on from it, so the item in which the
// place lies and the bytes given from it come from one read of the file. A
// failed read ends the data with the reader's status.
#ifndef FHK_LISTER_FILE_DATA_READER_H_
#define FHK_LISTER_FILE_DATA_READER_H_

#include <cstddef>
#include <cstdint>

#include "lister/file/fhk_index.h"
#include "lister/file/item_reader.h"

namespace fhk {

class DataReader {
 public:
  // `index` must outlive the reader; `window` is as for ItemReader.
  explicit DataReader(FhkIndex& index, std::size_t window = kWindowSize);

  // Moves to data byte `offset`, or to the first byte of text row `row`;
  // past the end of the data, to its end.
  void SeekOffset(std::uint64_t offset);
  void SeekTextRow(std::uint64_t row);

  // The next data byte, or -1 at the end of the data or after a failed read.
  int Get() {
    if (next_ == end_ && !Refill()) return -1;
    return buffer_[next_++];
  }
  // Up to `size` data bytes into `out`; fewer only at the end of the data
  // or after a failed read. Copies each stretch of bytes once, whole items
  // straight from the file's window.
  std::size_t Read(std::uint8_t* out, std::size_t size);
  // The data offset of the byte Get() gives next.
  std::uint64_t offset() const { return reader_.position().decoded - (end_ - next_); }
  ReadStatus status() const { return reader_.status(); }

 private:
  // Finds the place `compare` describes; when it lies inside an item, it is
  // `skip(item)` data bytes into it.
  template <typename Compare, typename Skip>
  void Seek(Compare compare, Skip skip);
  // Puts the bytes of `item` from its `skip`-th on into the buffer.
  void Take(const ListedItem& item, std::uint64_t skip);
  bool Refill();

  const FhkIndex& index_;
  ItemReader reader_;
  // buffer_[next_, end_) is still to be given, the data up to the reader's
  // position. Larger than any run record, so each refill takes at least one
  // whole item.
  std::uint8_t buffer_[4096];
  std::size_t next_ = 0, end_ = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_DATA_READER_H_

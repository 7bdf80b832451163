// DataPlace: where one byte of the decoded data shows in the text and
// records views, so that a view can be left for another at the same place.
//
// Reads the items around the byte with the caller's reader, from the
// index's last checkpoint before it: a few pieces of the file at most.
#ifndef FHK_LISTER_FILE_DATA_PLACE_H_
#define FHK_LISTER_FILE_DATA_PLACE_H_

#include <cstdint>
#include <optional>

#include "lister/file/fhk_index.h"
#include "lister/file/item_reader.h"

namespace fhk {

struct ByteRows {
  std::uint64_t text_row;    // the text row that holds the byte
  std::uint64_t record_row;  // the records row of the literal or record it comes from
  friend bool operator==(const ByteRows&, const ByteRows&) = default;
};

// The rows of data byte `offset`; nothing past the end of the data or after
// a failed read (the reader's status tells which).
std::optional<ByteRows> RowsOfByte(const FhkIndex& index, ItemReader& reader, std::uint64_t offset);

}  // namespace fhk

#endif  // FHK_LISTER_FILE_DATA_PLACE_H_

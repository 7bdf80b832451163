#include "lister/file/data_place.h"

namespace fhk {

std::optional<ByteRows> RowsOfByte(const FhkIndex& index, ItemReader& reader,
                                   std::uint64_t offset) {
  ListedItem item;
  const Found found = index.Find(
      reader, [offset](const FhkPosition& p) { return CompareToOffset(p, offset); }, item);
  // At the place, the byte is the first of the item that follows.
  if (found == Found::kEnd || (found == Found::kAt && !reader.Next(item))) return std::nullopt;
  FhkPosition at = item.before;
  const std::uint64_t skip = offset - at.decoded;
  if (item.kind == FhkItem::Kind::kLiterals) {
    // A literal's records row is the row of literals under way once the
    // bytes before it are counted (a full row has rolled over to the next).
    AdvanceLiterals(at, item.bytes, static_cast<std::size_t>(skip));
    return ByteRows{at.text_rows, at.record_rows};
  }
  // A run record or the final byte has a row of its own, after the row of
  // literals under way.
  const std::uint64_t record_row = at.record_rows + (at.record_literals > 0 ? 1 : 0);
  if (skip > 0) AdvanceRun(at, item.byte, static_cast<std::uint8_t>(skip));
  return ByteRows{at.text_rows, record_row};
}

}  // namespace fhk

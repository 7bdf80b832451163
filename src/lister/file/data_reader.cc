#include "lister/file/data_reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace fhk {

DataReader::DataReader(FhkIndex& index, std::size_t window)
    : index_(index), reader_(index.source(), window) {}

template <typename Compare, typename Skip>
void DataReader::Seek(Compare compare, Skip skip) {
  next_ = end_ = 0;
  ListedItem item;
  if (index_.Find(reader_, compare, item) != Found::kInside) return;
  if (item.kind == FhkItem::Kind::kRun) {
    Take(item, skip(item));
    return;
  }
  // Literals go on from the place: the reader takes them again from the
  // window it has just found them in, not from the file.
  FhkPosition at = item.before;
  AdvanceLiterals(at, item.bytes, static_cast<std::size_t>(skip(item)));
  reader_.Seek(at);
}

void DataReader::SeekOffset(std::uint64_t offset) {
  Seek([offset](const FhkPosition& p) { return CompareToOffset(p, offset); },
       [offset](const ListedItem& item) { return offset - item.before.decoded; });
}

void DataReader::SeekTextRow(std::uint64_t row) {
  Seek([row](const FhkPosition& p) { return CompareToTextRow(p, row); },
       [row](const ListedItem& item) -> std::uint64_t {
         const FhkPosition& before = item.before;
         if (item.kind == FhkItem::Kind::kRun) {
           // Each line feed ends a row; other bytes end one every kTextRowBytes.
           const std::uint64_t rows_to_go = row - before.text_rows;
           return item.byte == '\n' ? rows_to_go : rows_to_go * kTextRowBytes - before.text_column;
         }
         // Literals: the row starts after the byte that ends the row before.
         FhkPosition at = before;
         std::size_t i = 0;
         while (i < item.size && CompareToTextRow(at, row) < 0) {
           AdvanceLiterals(at, item.bytes + i++, 1);
         }
         return i;
       });
}

void DataReader::Take(const ListedItem& item, std::uint64_t skip) {
  // (The final byte of `00 1A` stands for no data.)
  assert(skip < item.decoded_size() || item.decoded_size() == 0);
  const std::size_t count = static_cast<std::size_t>(item.decoded_size() - skip);
  if (item.kind == FhkItem::Kind::kRun) {
    std::memset(buffer_ + end_, item.byte, count);
  } else {
    std::memcpy(buffer_ + end_, item.bytes + skip, count);
  }
  end_ += count;
}

std::size_t DataReader::Read(std::uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (next_ == end_) {
      // Room for any item: it goes to `out` at once, a long stretch of
      // literals cut to the room there is.
      if (size - done >= 255) {
        ListedItem item;
        if (!reader_.Next(item, size - done)) break;
        if (item.kind == FhkItem::Kind::kRun) {
          std::memset(out + done, item.byte, item.count);
        } else {
          std::memcpy(out + done, item.bytes, item.size);
        }
        done += static_cast<std::size_t>(item.decoded_size());
        continue;
      }
      if (!Refill()) break;
    }
    const std::size_t take = std::min(end_ - next_, size - done);
    std::memcpy(out + done, buffer_ + next_, take);
    next_ += take;
    done += take;
  }
  return done;
}

bool DataReader::Refill() {
  next_ = end_ = 0;
  ListedItem item;
  // Room for a whole run record is kept before each item is taken.
  while (sizeof buffer_ - end_ >= 255 && reader_.Next(item, sizeof buffer_ - end_)) Take(item, 0);
  // Nothing from a file found changed (or unreadable) on the way.
  if (reader_.status() != ReadStatus::kOk) end_ = 0;
  return end_ > 0;
}

}  // namespace fhk

#include "lister/file/record_reader.h"

#include <cstring>

#include "encoding/fhk_format.h"

namespace fhk {

RecordReader::RecordReader(FhkIndex& index, std::size_t window)
    : index_(index), reader_(index.source(), window) {}

void RecordReader::SeekRow(std::uint64_t row) {
  has_pending_ = false;
  header_next_ = row == 0;
  ListedItem item;
  if (header_next_) {
    reader_.Seek(FhkPosition{});
  } else if (index_.Find(
                 reader_, [row](const FhkPosition& p) { return CompareToRecordRow(p, row); },
                 item) == Found::kInside) {
    // The row starts inside the item: a record's own row, or a row of
    // literals that starts some way into a stretch of them. The reader takes
    // it again from the window it has just found it in, not from the file.
    FhkPosition at = item.before;
    if (item.kind == FhkItem::Kind::kLiterals) {
      const std::uint64_t into = (row - at.record_rows) * kRecordRowLiterals - at.record_literals;
      AdvanceLiterals(at, item.bytes, static_cast<std::size_t>(into));
    }
    reader_.Seek(at);
  }
}

bool RecordReader::NextRow(RecordRow& row) {
  if (header_next_) {
    header_next_ = false;
    row = {RecordRow::Kind::kHeader, 0, 0, {RunMarker}, 1};
    return true;
  }
  ListedItem item;
  if (has_pending_) {
    item = pending_;
    has_pending_ = false;
  } else if (!reader_.Next(item, kRecordRowLiterals)) {
    return false;
  }
  row.offset = item.before.encoded;
  row.data_offset = item.before.decoded;
  switch (item.kind) {
    case FhkItem::Kind::kRun:
      row.kind = RecordRow::Kind::kRun;
      row.bytes[0] = RunMarker;
      row.bytes[1] = item.count;
      row.bytes[2] = item.byte;
      row.size = 3;
      return true;
    case FhkItem::Kind::kFinal:
      row.kind = RecordRow::Kind::kFinal;
      row.bytes[0] = item.byte;
      row.size = 1;
      return true;
    case FhkItem::Kind::kLiterals:
    case FhkItem::Kind::kNeedMore:
      break;
  }
  // A row of literals can span several items (a read window ends, a
  // checkpoint cuts them); it ends before the next record.
  row.kind = RecordRow::Kind::kLiterals;
  std::memcpy(row.bytes, item.bytes, item.size);
  row.size = item.size;
  while (row.size < kRecordRowLiterals && reader_.Next(item, kRecordRowLiterals - row.size)) {
    if (item.kind != FhkItem::Kind::kLiterals) {
      pending_ = item;
      has_pending_ = true;
      break;
    }
    std::memcpy(row.bytes + row.size, item.bytes, item.size);
    row.size += item.size;
  }
  // Nothing from a file found changed (or unreadable) on the way.
  return reader_.status() == ReadStatus::kOk;
}

}  // namespace fhk

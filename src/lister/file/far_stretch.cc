#include "lister/file/far_stretch.h"

#include <cstring>

#include "lister/file/item_boundary.h"
#include "lister/file/item_reader.h"

namespace fhk {
namespace {

// The row of the kind that starts at `p`, a place where one starts: a text
// row after a line feed; a record's own row, after the row of literals
// under way.
std::uint64_t RowAt(const FhkPosition& p, FarRows rows) {
  return rows == FarRows::kText ? p.text_rows : p.record_rows + (p.record_literals > 0 ? 1 : 0);
}

int CompareToFileOffset(const FhkPosition& p, std::uint64_t offset) {
  return p.encoded < offset ? -1 : p.encoded == offset ? 0 : 1;
}

// The position at file offset `offset` as `index` counts, read with
// `reader`; nothing when the offset lies inside a record or past the end.
std::optional<FhkPosition> PositionAt(const FhkIndex& index, ItemReader& reader,
                                      std::uint64_t offset) {
  ListedItem item;
  const Found found = index.Find(
      reader, [offset](const FhkPosition& p) { return CompareToFileOffset(p, offset); }, item);
  if (found == Found::kAt) return reader.position();
  if (found == Found::kEnd || item.kind != FhkItem::Kind::kLiterals) return std::nullopt;
  FhkPosition at = item.before;
  AdvanceLiterals(at, item.bytes, static_cast<std::size_t>(offset - at.encoded));
  return at;
}

}  // namespace

FarStretch::FarStretch(ByteSource& source, const FhkPosition& start)
    : index_(source, IndexLimits{kStretchCheckpoints, kFirstCheckpointSpacing, kWindowSize},
             start) {}

std::unique_ptr<FarStretch> FarStretch::Open(ByteSource& source, std::uint64_t place, FarRows rows,
                                             std::uint64_t reach, ReadStatus& status) {
  const std::optional<std::uint64_t> boundary =
      FindItemBoundaryFrom(source, place, kBoundaryReach, status);
  if (!boundary) return nullptr;
  // The stretch counts from its start; the records view's row 0 is the
  // header's, which the stretch has not.
  FhkPosition start;
  start.encoded = *boundary;
  std::unique_ptr<FarStretch> stretch(new FarStretch(source, start));
  stretch->rows_ = rows;
  if (!stretch->FindAnchor(reach)) {
    status = stretch->index_.status();
    return nullptr;
  }
  return stretch;
}

bool FarStretch::FindAnchor(std::uint64_t reach) {
  ItemReader reader(index_.source());
  const FhkPosition start = index_.frontier();
  reader.Restart(start);
  ListedItem item;
  bool found = false;
  while (!found && reader.position().encoded - start.encoded < reach && reader.Next(item)) {
    if (rows_ == FarRows::kRecords) {
      // A record's row is a row of the file; literals before it may not be.
      found = item.kind != FhkItem::Kind::kLiterals;
      anchor_ = item.before;
    } else if (item.kind == FhkItem::Kind::kLiterals) {
      const void* line_feed = std::memchr(item.bytes, '\n', item.size);
      found = line_feed != nullptr;
      if (found) {
        anchor_ = item.before;
        AdvanceLiterals(
            anchor_, item.bytes,
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(line_feed) - item.bytes + 1));
      }
    } else if (item.kind == FhkItem::Kind::kRun && item.byte == '\n') {
      // After the whole run: a place between items.
      found = true;
      anchor_ = reader.position();
    }
    // After a final line feed no row starts.
  }
  if (!found) return false;
  reader.Seek(anchor_);
  anchor_head_ = reader.Head();
  first_row_ = RowAt(anchor_, rows_);
  return reader.status() == ReadStatus::kOk;
}

std::uint64_t FarStretch::DataOffsetAt(std::uint64_t offset) {
  ItemReader reader(index_.source());
  ListedItem item;
  const Found found = index_.Find(
      reader, [offset](const FhkPosition& p) { return CompareToFileOffset(p, offset); }, item);
  if (found != Found::kInside) return reader.position().decoded;
  if (item.kind != FhkItem::Kind::kLiterals) return item.before.decoded;
  return item.before.decoded + (offset - item.before.encoded);
}

std::optional<std::uint64_t> FarStretch::MainRow(const FhkIndex& main, std::uint64_t row,
                                                 ReadStatus& status) const {
  status = ReadStatus::kOk;
  if (!main.complete() && main.frontier().encoded < anchor_.encoded) return std::nullopt;
  ItemReader reader(main.source());
  std::optional<FhkPosition> at = PositionAt(main, reader, anchor_.encoded);
  // The anchor is an item's start after a line feed, or a record's: in a
  // file that is not the one the stretch read it may be neither.
  bool same = at && (rows_ != FarRows::kText || at->text_column == 0);
  if (same) {
    reader.Seek(*at);
    same = reader.Head() == anchor_head_;
  }
  if (!same) {
    status = reader.status() != ReadStatus::kOk ? reader.status() : ReadStatus::kChanged;
    return std::nullopt;
  }
  return RowAt(*at, rows_) + (row - first_row_);
}

}  // namespace fhk

#include "lister/fhk_index.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace fhk {
namespace {

// Text rows: `n` bytes that are not line feeds, and `n` line feeds.
void AddTextBytes(FhkPosition& p, std::uint64_t n) {
  const std::uint64_t total = p.text_column + n;
  p.text_rows += total / kTextRowBytes;
  p.text_column = static_cast<std::uint32_t>(total % kTextRowBytes);
}

void AddLineFeeds(FhkPosition& p, std::uint64_t n) {
  p.text_rows += n;
  p.text_column = 0;
}

void AddText(FhkPosition& p, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const void* lf = std::memchr(bytes, '\n', count);
    if (lf == nullptr) {
      AddTextBytes(p, count);
      return;
    }
    const std::size_t before =
        static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - bytes);
    AddTextBytes(p, before);
    AddLineFeeds(p, 1);
    bytes += before + 1;
    count -= before + 1;
  }
}

// Records rows: a run record and the final byte each have a row of their
// own, after the row of literals under way.
void AddRecordRow(FhkPosition& p) {
  p.record_rows += (p.record_literals > 0 ? 1 : 0) + 1;
  p.record_literals = 0;
}

bool TextRowAtOrAfter(const FhkPosition& p, std::uint64_t row) {
  return p.text_rows > row || (p.text_rows == row && p.text_column > 0);
}

bool RecordRowAtOrAfter(const FhkPosition& p, std::uint64_t row) {
  return p.record_rows > row || (p.record_rows == row && p.record_literals > 0);
}

}  // namespace

void AdvanceLiterals(FhkPosition& p, const std::uint8_t* bytes, std::size_t count) {
  p.encoded += count;
  p.decoded += count;
  AddText(p, bytes, count);
  const std::uint64_t literals = p.record_literals + std::uint64_t{count};
  p.record_rows += literals / kRecordRowLiterals;
  p.record_literals = static_cast<std::uint32_t>(literals % kRecordRowLiterals);
}

void AdvanceRun(FhkPosition& p, std::uint8_t byte, std::uint8_t count) {
  p.encoded += 3;
  p.decoded += count;
  if (byte == '\n') {
    AddLineFeeds(p, count);
  } else {
    AddTextBytes(p, count);
  }
  AddRecordRow(p);
}

void AdvanceFinal(FhkPosition& p, std::uint8_t byte) {
  p.encoded += 1;
  p.decoded += 1;
  AddText(p, &byte, 1);
  AddRecordRow(p);
}

ItemReader::ItemReader(ByteSource& source, std::size_t window)
    : source_(source), window_(std::max<std::size_t>(window, 4)) {}

bool ItemReader::Next(ListedItem& item, std::size_t max_literals) {
  assert(max_literals > 0);
  if (status_ != ReadStatus::kOk) return false;
  const std::uint64_t file_size = source_.size();
  if (position_.encoded >= file_size) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::uint64_t window_end = window_start_ + window_size_;
    if (position_.encoded >= window_start_ && position_.encoded < window_end) {
      const std::size_t offset = static_cast<std::size_t>(position_.encoded - window_start_);
      const std::uint8_t* at = window_.data() + offset;
      const FhkItem found = NextItem(at, window_size_ - offset, window_end == file_size);
      if (found.kind != FhkItem::Kind::kNeedMore) {
        item.kind = found.kind;
        item.bytes = at;
        item.size = found.size;
        item.count = found.count;
        item.byte = found.byte;
        item.before = position_;
        switch (found.kind) {
          case FhkItem::Kind::kLiterals:
            item.size = std::min(found.size, max_literals);
            AdvanceLiterals(position_, at, item.size);
            break;
          case FhkItem::Kind::kRun:
            AdvanceRun(position_, found.byte, found.count);
            break;
          case FhkItem::Kind::kFinal:
            AdvanceFinal(position_, found.byte);
            break;
          case FhkItem::Kind::kNeedMore:
            break;
        }
        return true;
      }
    }
    // A window that starts at the item always settles it: it holds four
    // bytes from there, or reaches the end of the file.
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(window_.size(), file_size - position_.encoded));
    status_ = source_.ReadAt(position_.encoded, window_.data(), count);
    if (status_ != ReadStatus::kOk) {
      window_size_ = 0;
      return false;
    }
    window_start_ = position_.encoded;
    window_size_ = count;
  }
  assert(false && "a fresh window settles every item");
  return false;
}

FhkIndex::FhkIndex(ByteSource& source, IndexLimits limits)
    : source_(source),
      reader_(source, limits.window),
      max_checkpoints_(std::max<std::size_t>(limits.max_checkpoints, 2)),
      spacing_(std::max<std::uint64_t>(limits.first_spacing, 1)) {
  // All the memory the index will ever take, taken at once.
  checkpoints_.reserve(max_checkpoints_);
  checkpoints_.push_back(FhkPosition{});
  next_checkpoint_ = checkpoints_[0].encoded + spacing_;
}

void FhkIndex::Scan(std::uint64_t budget) {
  if (complete_ || status() != ReadStatus::kOk) return;
  const std::uint64_t stop = frontier().encoded + std::max<std::uint64_t>(budget, 1);
  ListedItem item;
  while (frontier().encoded < stop) {
    // Literals are cut where a checkpoint is due, so checkpoints lie at
    // their spacing even inside long stretches of literals.
    const std::uint64_t here = frontier().encoded;
    std::size_t max_literals = std::numeric_limits<std::size_t>::max();
    if (next_checkpoint_ > here) {
      max_literals =
          static_cast<std::size_t>(std::min<std::uint64_t>(next_checkpoint_ - here, max_literals));
    }
    if (!reader_.Next(item, max_literals)) return;  // a failed read
    if (item.kind == FhkItem::Kind::kFinal) {
      complete_ = true;
      return;
    }
    if (frontier().encoded >= next_checkpoint_) AddCheckpoint(frontier());
  }
}

void FhkIndex::AddCheckpoint(const FhkPosition& p) {
  if (checkpoints_.size() == max_checkpoints_) {
    // Full: keep every other one (the first among them) at twice the spacing.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < checkpoints_.size(); i += 2) checkpoints_[kept++] = checkpoints_[i];
    checkpoints_.resize(kept);
    spacing_ *= 2;
  }
  checkpoints_.push_back(p);
  next_checkpoint_ = p.encoded + spacing_;
}

FhkPosition FhkIndex::Nearest(const std::function<bool(const FhkPosition&)>& at_or_before) const {
  if (at_or_before(frontier())) return frontier();
  // The first checkpoint it does not hold for; the one before is the answer.
  auto after = std::partition_point(checkpoints_.begin(), checkpoints_.end(), at_or_before);
  assert(after != checkpoints_.begin());
  return *(after - 1);
}

DecodedPlace FindDecodedOffset(const FhkIndex& index, ItemReader& reader, std::uint64_t offset) {
  reader.Seek(index.Nearest([offset](const FhkPosition& q) { return q.decoded <= offset; }));
  ListedItem item;
  while (reader.position().decoded < offset && reader.Next(item)) {
    if (reader.position().decoded <= offset) continue;
    // The offset lies inside this item.
    const std::uint64_t into = offset - item.before.decoded;
    if (item.kind == FhkItem::Kind::kRun) return {item.before, into};
    // Every literal byte is an item of its own.
    FhkPosition at = item.before;
    AdvanceLiterals(at, item.bytes, static_cast<std::size_t>(into));
    return {at, 0};
  }
  return {reader.position(), 0};
}

DecodedPlace FindTextRow(const FhkIndex& index, ItemReader& reader, std::uint64_t row) {
  reader.Seek(index.Nearest([row](const FhkPosition& q) { return !TextRowAtOrAfter(q, row); }));
  ListedItem item;
  while (reader.position().text_rows < row && reader.Next(item)) {
    if (!TextRowAtOrAfter(reader.position(), row)) continue;
    // The row starts inside this item.
    const FhkPosition& before = item.before;
    if (item.kind == FhkItem::Kind::kRun) {
      // Each line feed ends a row; other bytes end one every kTextRowBytes.
      const std::uint64_t rows_to_go = row - before.text_rows;
      const std::uint64_t into =
          item.byte == '\n' ? rows_to_go : rows_to_go * kTextRowBytes - before.text_column;
      return {before, into};
    }
    FhkPosition at = before;
    for (std::size_t i = 0; i < item.size; ++i) {
      AdvanceLiterals(at, item.bytes + i, 1);
      if (at.text_rows == row) return {at, 0};
    }
    assert(false && "the row starts inside the literals");
  }
  return {reader.position(), 0};
}

FhkPosition FindRecordRow(const FhkIndex& index, ItemReader& reader, std::uint64_t row) {
  assert(row >= 1);
  reader.Seek(index.Nearest([row](const FhkPosition& q) { return !RecordRowAtOrAfter(q, row); }));
  ListedItem item;
  while (reader.position().record_rows < row && reader.Next(item)) {
    if (!RecordRowAtOrAfter(reader.position(), row)) continue;
    const FhkPosition& before = item.before;
    if (item.kind != FhkItem::Kind::kLiterals) return before;  // the record's own row
    const std::uint64_t into =
        (row - before.record_rows) * kRecordRowLiterals - before.record_literals;
    FhkPosition at = before;
    AdvanceLiterals(at, item.bytes, static_cast<std::size_t>(into));
    return at;
  }
  return reader.position();
}

void DecodedStream::Start(const DecodedPlace& place) {
  reader_.Seek(place.at);
  skip_ = place.skip;
  next_ = end_ = 0;
}

bool DecodedStream::Refill() {
  next_ = end_ = 0;
  ListedItem item;
  // Room for a whole run record is kept before each item is taken.
  while (sizeof buffer_ - end_ >= 255 && reader_.Next(item, sizeof buffer_ - end_)) {
    if (item.kind == FhkItem::Kind::kRun) {
      const std::size_t count = item.count - static_cast<std::size_t>(skip_);
      std::memset(buffer_ + end_, item.byte, count);
      end_ += count;
    } else {
      assert(skip_ == 0);
      std::memcpy(buffer_ + end_, item.bytes, item.size);
      end_ += item.size;
    }
    skip_ = 0;
  }
  return end_ > 0;
}

}  // namespace fhk

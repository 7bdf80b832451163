#include "lister/file/fhk_index.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace fhk {

FhkIndex::FhkIndex(ByteSource& source, IndexLimits limits, const FhkPosition& start)
    : source_(source),
      reader_(source, limits.window),
      max_checkpoints_(std::max<std::size_t>(limits.max_checkpoints, 2)),
      spacing_(std::max<std::uint64_t>(limits.first_spacing, 1)) {
  // All the memory the index will ever take, taken at once.
  checkpoints_.reserve(max_checkpoints_);
  reader_.Seek(start);
  AddCheckpoint();
}

void FhkIndex::Scan(std::uint64_t budget, const ItemVisitor& visit) {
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
    if (visit) visit(item);
    if (item.kind == FhkItem::Kind::kFinal) {
      complete_ = true;
      return;
    }
    if (frontier().encoded >= next_checkpoint_) AddCheckpoint();
  }
}

void FhkIndex::AddCheckpoint() {
  if (checkpoints_.size() == max_checkpoints_) {
    // Full: keep every other one (the first among them) at twice the spacing.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < checkpoints_.size(); i += 2) checkpoints_[kept++] = checkpoints_[i];
    checkpoints_.resize(kept);
    spacing_ *= 2;
  }
  // Its first bytes are most often in the window that the scan holds.
  checkpoints_.push_back({frontier(), reader_.Head()});
  next_checkpoint_ = frontier().encoded + spacing_;
}

std::uint64_t FhkIndex::CheckpointBefore(std::uint64_t offset) const {
  auto after =
      std::partition_point(checkpoints_.begin(), checkpoints_.end(),
                           [offset](const Checkpoint& c) { return c.at.decoded < offset; });
  return after == checkpoints_.begin() ? 0 : (after - 1)->at.decoded;
}

Found FhkIndex::Find(ItemReader& reader, const std::function<int(const FhkPosition&)>& compare,
                     ListedItem& item) const {
  auto not_past = [&compare](const FhkPosition& q) { return compare(q) <= 0; };
  if (not_past(frontier())) {
    reader.Seek(frontier());
  } else {
    // The first checkpoint past the place; the one before is the start.
    auto after = std::partition_point(checkpoints_.begin(), checkpoints_.end(),
                                      [&](const Checkpoint& c) { return not_past(c.at); });
    assert(after != checkpoints_.begin());
    const Checkpoint& start = *(after - 1);
    reader.Restart(start.at);
    if (reader.Head() != start.head) reader.Changed();
  }
  if (complete_) reader.ExpectEnd(frontier());
  for (;;) {
    if (compare(reader.position()) == 0) return Found::kAt;
    if (!reader.Next(item)) return Found::kEnd;
    if (compare(reader.position()) > 0) return Found::kInside;
  }
}

}  // namespace fhk

/*
 * Decodes items out of a buffer that is refilled from the source when the position leaves it or an
 * item is not settled there. Next fills in the item at the position and moves past it; Head peeks
 * at the same place and moves nothing. Both share the buffer, so a refill by either overwrites the
 * bytes an earlier item points to. Once the status is not kOk, both give up at once.
 */
#include "lister/file/item_reader.h"

#include <algorithm>
#include <cassert>

namespace fhk {

// A run record is three bytes and needs one more after it to count as one, so a window under four
// could leave an item unsettled.
ItemReader::ItemReader(ByteSource& source, std::size_t window)
    : source_(source), window_(std::max<std::size_t>(window, 4)) {}

// The position must not lie past the file's end, or the subtraction wraps; both callers check that
// first. A failed read leaves the window empty, so that nothing is decoded from it.
bool ItemReader::Load() {
  const std::size_t count = static_cast<std::size_t>(
      std::min<std::uint64_t>(window_.size(), source_.size() - position_.encoded));
  status_ = source_.ReadAt(position_.encoded, window_.data(), count);
  window_start_ = position_.encoded;
  window_size_ = status_ == ReadStatus::kOk ? count : 0;
  return status_ == ReadStatus::kOk;
}

std::uint64_t ItemReader::Head() {
  if (status_ != ReadStatus::kOk || position_.encoded >= source_.size()) return 0;
  // No more than a window holds (tests read a few bytes at a time).
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(
      std::min<std::size_t>(8, window_.size()), source_.size() - position_.encoded));
  if (position_.encoded < window_start_ ||
      position_.encoded + want > window_start_ + window_size_) {
    if (!Load()) return 0;
  }
  const std::uint8_t* at = window_.data() + (position_.encoded - window_start_);
  std::uint64_t head = 0;
  // From the last byte down, so the first ends lowest: 00 05 41 gives 0x410500.
  for (std::size_t i = want; i-- > 0;) head = head << 8 | at[i];
  return head;
}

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
            // Only the part handed out is counted, so the rest comes with the next call: 100
            // literals at a limit of 40 come as 40, 40 and 20.
            item.size = std::min(found.size, max_literals);
            AdvanceLiterals(position_, at, item.size);
            break;
          case FhkItem::Kind::kRun:
            AdvanceRun(position_, found.byte, found.count);
            break;
          case FhkItem::Kind::kFinal: {
            FhkPosition end = position_;
            AdvanceFinal(end, found.byte);
            // Not taken: the position stays where the data given ends.
            if (end_known_ && end != end_) {
              Changed();
              return false;
            }
            position_ = end;
            break;
          }
          case FhkItem::Kind::kNeedMore:
            break;
        }
        return true;
      }
    }
    // A window that starts at the item always settles it: it holds four
    // bytes from there, or reaches the end of the file.
    if (!Load()) return false;
  }
  assert(false && "a fresh window settles every item");
  return false;
}

}  // namespace fhk

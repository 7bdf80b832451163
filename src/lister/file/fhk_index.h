// FhkIndex: checkpoints into the listed .fhk file, so that any place of a
// file of any size is found without holding its data.
//
// The index scans the file forwards (in steps its caller paces) and keeps
// at most kMaxCheckpoints positions, thinned to every other one when full,
// so its memory is the same whatever the file's size. Find() goes from the
// last known position before a place to the item in which it lies, with
// the caller's reader, which reads on from there. A read that fails stops
// the scan for good with the source's status.
//
// Each checkpoint keeps the file's first bytes there, and the complete scan
// the counts at the end: a reader that starts from a checkpoint whose bytes
// differ, or comes to the end with other counts, stops with kChanged.
//
// An index may also start at any item of the file, with counts of its own
// from there (the viewer's far jumps index the stretch they show that way).
#ifndef FHK_LISTER_FILE_FHK_INDEX_H_
#define FHK_LISTER_FILE_FHK_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "lister/file/byte_source.h"
#include "lister/file/fhk_position.h"
#include "lister/file/item_reader.h"

namespace fhk {

inline constexpr std::size_t kMaxCheckpoints = 4096;
inline constexpr std::uint64_t kFirstCheckpointSpacing = 16 * 1024;

// How many checkpoints the index keeps, how far apart they start out, and
// its reads' size (smaller in tests, so that small files thin checkpoints
// out and cross windows).
struct IndexLimits {
  std::size_t max_checkpoints = kMaxCheckpoints;
  std::uint64_t first_spacing = kFirstCheckpointSpacing;
  std::size_t window = kWindowSize;
};

// Where Find() stopped: at the place itself (between two items), inside
// the item it read last, or at the end of the data (or a failed read)
// before it came to the place.
enum class Found : std::uint8_t { kAt, kInside, kEnd };

class FhkIndex {
 public:
  // From `start`, an item's start with the counts to go on from (by default
  // the body's first item).
  explicit FhkIndex(ByteSource& source, IndexLimits limits = {}, const FhkPosition& start = {});

  // Reads on through about `budget` more bytes of the file (at least one
  // item), handing each item to `visit` as it is read (its bytes are valid
  // only during the call).
  using ItemVisitor = std::function<void(const ListedItem&)>;
  void Scan(std::uint64_t budget, const ItemVisitor& visit = {});
  bool complete() const { return complete_; }
  // Not kOk once a read failed; the scan then stops for good.
  ReadStatus status() const { return reader_.status(); }
  // How far the scan has come; once complete, the end of the file with the
  // totals.
  const FhkPosition& frontier() const { return reader_.position(); }
  std::uint64_t file_size() const { return source_.size(); }
  ByteSource& source() const { return source_; }

  // Moves `reader` to the last known position (a checkpoint or the
  // frontier) that is not past a place, and reads on to the place: kAt
  // leaves the reader there, kInside has read `item`, in which it lies.
  // `compare` says where a position lies against the place (as
  // CompareToOffset does); past the scan's frontier the reader reads on.
  // From a checkpoint the reader reads the file afresh, as it is now.
  Found Find(ItemReader& reader, const std::function<int(const FhkPosition&)>& compare,
             ListedItem& item) const;

  // The data offset of the last checkpoint before data byte `offset` (0
  // when there is none): a reader sent there starts reading at once, with
  // nothing before it to read again.
  std::uint64_t CheckpointBefore(std::uint64_t offset) const;

  std::size_t checkpoint_count() const { return checkpoints_.size(); }
  std::uint64_t checkpoint_spacing() const { return spacing_; }

 private:
  struct Checkpoint {
    FhkPosition at;
    std::uint64_t head;  // the file's first bytes there (ItemReader::Head)
  };

  // Adds the frontier.
  void AddCheckpoint();

  ByteSource& source_;
  ItemReader reader_;
  const std::size_t max_checkpoints_;
  std::vector<Checkpoint> checkpoints_;  // in file order; [0] is the body's start
  std::uint64_t spacing_;
  std::uint64_t next_checkpoint_ = 0;  // the file offset from which the next one is taken
  bool complete_ = false;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_FHK_INDEX_H_

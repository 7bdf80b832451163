// The listed file's items and an index of checkpoints into them, so that any
// place of a .fhk file of any size is found without holding its data.
//
// FhkPosition is a place between two items with everything counted up to
// it: the decoded bytes and the rows of the text and records views.
// ItemReader reads items from a position through one fixed window. FhkIndex
// scans the file forwards (in steps its caller paces) and keeps at most
// kMaxCheckpoints positions, thinned to every other one when full, so its
// memory is the same whatever the file's size. The file must start with the
// header byte and hold at least two bytes; reads that fail stop everything
// with the source's status.
#ifndef FHK_LISTER_FHK_INDEX_H_
#define FHK_LISTER_FHK_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "encoding/decoder.h"
#include "lister/byte_source.h"

namespace fhk {

// A text row ends after a line feed, or once it holds this many bytes: a
// file without line feeds still comes as rows of bounded length.
inline constexpr std::uint32_t kTextRowBytes = 4096;
// A records row lists at most this many literal bytes.
inline constexpr std::uint32_t kRecordRowLiterals = 16;
// One read of the file brings in this much.
inline constexpr std::size_t kWindowSize = 64 * 1024;
inline constexpr std::size_t kMaxCheckpoints = 4096;
inline constexpr std::uint64_t kFirstCheckpointSpacing = 16 * 1024;

struct FhkPosition {
  std::uint64_t encoded = 1;          // the file offset where the next item starts
  std::uint64_t decoded = 0;          // data bytes before it
  std::uint64_t text_rows = 0;        // text rows completed before it
  std::uint32_t text_column = 0;      // bytes of the text row under way
  std::uint64_t record_rows = 1;      // records rows before it (the header's is the first)
  std::uint32_t record_literals = 0;  // literal bytes of the records row under way
};

// The counts of `p` moved past literal bytes, a run record, or the final byte.
void AdvanceLiterals(FhkPosition& p, const std::uint8_t* bytes, std::size_t count);
void AdvanceRun(FhkPosition& p, std::uint8_t byte, std::uint8_t count);
void AdvanceFinal(FhkPosition& p, std::uint8_t byte);

struct ListedItem {
  FhkItem::Kind kind = FhkItem::Kind::kNeedMore;
  // kLiterals, kFinal: the bytes, valid until the reader moves on.
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;    // encoded bytes
  std::uint8_t count = 0;  // kRun
  std::uint8_t byte = 0;   // kRun, kFinal
  FhkPosition before;      // where the item starts

  std::uint64_t decoded_size() const { return kind == FhkItem::Kind::kRun ? count : size; }
};

class ItemReader {
 public:
  // `window` (at least 4) is how much one read brings in: smaller in tests.
  explicit ItemReader(ByteSource& source, std::size_t window = kWindowSize);

  // The next Next() reads the item at `at`.
  void Seek(const FhkPosition& at) { position_ = at; }
  // Takes the next item, cutting a stretch of literals to `max_literals`
  // (at least 1); false after the final byte, or when a read failed.
  bool Next(ListedItem& item, std::size_t max_literals = std::numeric_limits<std::size_t>::max());

  const FhkPosition& position() const { return position_; }
  ReadStatus status() const { return status_; }
  ByteSource& source() { return source_; }

 private:
  ByteSource& source_;
  std::vector<std::uint8_t> window_;  // the file's bytes [window_start_, + window_size_)
  std::uint64_t window_start_ = 0;
  std::size_t window_size_ = 0;
  FhkPosition position_;
  ReadStatus status_ = ReadStatus::kOk;
};

// How many checkpoints the index keeps, how far apart they start out, and
// its reads' size (smaller in tests, so that small files thin checkpoints
// out and cross windows).
struct IndexLimits {
  std::size_t max_checkpoints = kMaxCheckpoints;
  std::uint64_t first_spacing = kFirstCheckpointSpacing;
  std::size_t window = kWindowSize;
};

class FhkIndex {
 public:
  explicit FhkIndex(ByteSource& source, IndexLimits limits = {});

  // Reads on through about `budget` more bytes of the file (at least one item).
  void Scan(std::uint64_t budget);
  bool complete() const { return complete_; }
  // Not kOk once a read failed; the scan then stops for good.
  ReadStatus status() const { return reader_.status(); }
  // How far the scan has come; once complete, the end of the file with the
  // totals.
  const FhkPosition& frontier() const { return reader_.position(); }
  std::uint64_t file_size() const { return source_.size(); }
  ByteSource& source() { return source_; }

  // The last known position (a checkpoint or the frontier) that `at_or_before`
  // holds for. It must hold for the first position and, in file order, for
  // a leading run of them.
  FhkPosition Nearest(const std::function<bool(const FhkPosition&)>& at_or_before) const;

  std::size_t checkpoint_count() const { return checkpoints_.size(); }
  std::uint64_t checkpoint_spacing() const { return spacing_; }

 private:
  void AddCheckpoint(const FhkPosition& p);

  ByteSource& source_;
  ItemReader reader_;
  const std::size_t max_checkpoints_;
  std::vector<FhkPosition> checkpoints_;  // in file order; [0] is the body's start
  std::uint64_t spacing_;
  std::uint64_t next_checkpoint_ = 0;  // the file offset from which the next one is taken
  bool complete_ = false;
};

// A place in the data: the item boundary `at`, and `skip` bytes into the run
// record that starts there (0 anywhere else).
struct DecodedPlace {
  FhkPosition at;
  std::uint64_t skip = 0;
};

// The place of data byte `offset`, of the start of text row `row`, and of
// the start of records row `row` (>= 1; row 0 is the header). A place past
// what the index has scanned is found by reading on from its frontier; past
// the end of the file it is the end.
DecodedPlace FindDecodedOffset(const FhkIndex& index, ItemReader& reader, std::uint64_t offset);
DecodedPlace FindTextRow(const FhkIndex& index, ItemReader& reader, std::uint64_t row);
FhkPosition FindRecordRow(const FhkIndex& index, ItemReader& reader, std::uint64_t row);

// The data from a place on, a byte at a time.
class DecodedStream {
 public:
  explicit DecodedStream(ByteSource& source, std::size_t window = kWindowSize)
      : reader_(source, window) {}

  void Start(const DecodedPlace& place);
  // The next data byte, or -1 at the end of the data or after a failed read.
  int Get() {
    if (next_ == end_ && !Refill()) return -1;
    return buffer_[next_++];
  }
  ReadStatus status() const { return reader_.status(); }

 private:
  bool Refill();

  ItemReader reader_;
  std::uint64_t skip_ = 0;
  // buffer_[next_, end_) is still to be taken. Larger than any run record,
  // so each refill takes at least one whole item.
  std::uint8_t buffer_[4096];
  std::size_t next_ = 0, end_ = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_FHK_INDEX_H_

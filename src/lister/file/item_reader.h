// ItemReader: the items of the listed .fhk file (literal bytes, run records
// and the final byte) from a position on, through one window of the file.
//
// One read brings in a window of the file; an item is always taken whole
// from it, so its bytes and the counts derived from them come from one read.
// The file must start with the header byte and hold at least two bytes. A
// read that fails stops the reader for good with the source's status; so
// does a file that no longer matches what the index read from it (kChanged:
// the final byte found with other counts, or a place whose first bytes
// differ).
#ifndef FHK_LISTER_FILE_ITEM_READER_H_
#define FHK_LISTER_FILE_ITEM_READER_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "encoding/decoder.h"
#include "lister/file/byte_source.h"
#include "lister/file/fhk_position.h"

namespace fhk {

// One read of the file brings in this much.
inline constexpr std::size_t kWindowSize = 64 * 1024;

struct ListedItem {
  FhkItem::Kind kind = FhkItem::Kind::kNeedMore;
  // kLiterals, kFinal: the bytes, valid until the reader moves on.
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;    // encoded bytes
  std::uint8_t count = 0;  // kRun
  std::uint8_t byte = 0;   // kRun, kFinal
  FhkPosition before;      // where the item starts

  std::uint64_t decoded_size() const {
    if (kind == FhkItem::Kind::kFinal) return FinalDataBytes(before, byte);
    return kind == FhkItem::Kind::kRun ? count : size;
  }
};

class ItemReader {
 public:
  // `window` (at least 4) is how much one read brings in: smaller in tests.
  explicit ItemReader(ByteSource& source, std::size_t window = kWindowSize);

  // The next Next() reads the item at `at`: from the window the reader
  // holds, where that has it; after Restart, from the file as it is now.
  void Seek(const FhkPosition& at) { position_ = at; }
  void Restart(const FhkPosition& at) {
    position_ = at;
    window_size_ = 0;
  }
  // Takes the next item, cutting a stretch of literals to `max_literals`
  // (at least 1); false after the final byte, when a read failed, or when
  // the file changed.
  bool Next(ListedItem& item, std::size_t max_literals = std::numeric_limits<std::size_t>::max());

  // Up to 8 bytes of the file from the position (no more than a window),
  // the first in the lowest bits: what the index keeps of a checkpoint to
  // know its place again. 0 after a failed read.
  std::uint64_t Head();
  // Where and with which counts the file ended when the index read it:
  // coming to the final byte anywhere else is a changed file.
  void ExpectEnd(const FhkPosition& end) {
    end_ = end;
    end_known_ = true;
  }
  // Stops the reader for good: the file no longer matches the index.
  void Changed() {
    if (status_ == ReadStatus::kOk) status_ = ReadStatus::kChanged;
  }

  const FhkPosition& position() const { return position_; }
  ReadStatus status() const { return status_; }

 private:
  // Reads the window that starts at the position; false after a failed read.
  bool Load();

  ByteSource& source_;
  std::vector<std::uint8_t> window_;  // the file's bytes [window_start_, + window_size_)
  std::uint64_t window_start_ = 0;
  std::size_t window_size_ = 0;
  FhkPosition position_;
  FhkPosition end_;
  bool end_known_ = false;
  ReadStatus status_ = ReadStatus::kOk;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_ITEM_READER_H_

// ItemReader: the items of the listed .fhk file (literal bytes, run records
// and the final byte) from a position on, through one window of the file.
//
// One read brings in a window of the file; an item is always taken whole
// from it, so its bytes and the counts derived from them come from one read.
// The file must start with the header byte and hold at least two bytes. A
// read that fails stops the reader for good with the source's status.
#ifndef FHK_LISTER_ITEM_READER_H_
#define FHK_LISTER_ITEM_READER_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "encoding/decoder.h"
#include "lister/byte_source.h"
#include "lister/fhk_position.h"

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

  // The next Next() reads the item at `at`.
  void Seek(const FhkPosition& at) { position_ = at; }
  // Takes the next item, cutting a stretch of literals to `max_literals`
  // (at least 1); false after the final byte, or when a read failed.
  bool Next(ListedItem& item, std::size_t max_literals = std::numeric_limits<std::size_t>::max());

  const FhkPosition& position() const { return position_; }
  ReadStatus status() const { return status_; }

 private:
  ByteSource& source_;
  std::vector<std::uint8_t> window_;  // the file's bytes [window_start_, + window_size_)
  std::uint64_t window_start_ = 0;
  std::size_t window_size_ = 0;
  FhkPosition position_;
  ReadStatus status_ = ReadStatus::kOk;
};

}  // namespace fhk

#endif  // FHK_LISTER_ITEM_READER_H_

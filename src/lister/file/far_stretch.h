// FarStretch: the listed file from an item boundary near a far place on,
// indexed with counts of its own, so that a jump shows rows there before
// the whole file's scan has come so far.
//
// Rows of the stretch are rows of the file only from the anchor on: the
// first row that starts after a line feed (text), or at a run record or the
// final byte (records); the rows before it may have begun earlier. Once the
// file's own index has scanned past the anchor, MainRow tells which of its
// rows a row of the stretch is; a file whose bytes there differ from what
// the stretch read is kChanged. The stretch's data offsets and row numbers
// count from its start, not the file's.
#ifndef FHK_LISTER_FILE_FAR_STRETCH_H_
#define FHK_LISTER_FILE_FAR_STRETCH_H_

#include <cstdint>
#include <memory>
#include <optional>

#include "lister/file/byte_source.h"
#include "lister/file/fhk_index.h"

namespace fhk {

// Which rows the anchor starts: the text view's or the records view's.
enum class FarRows : std::uint8_t { kText, kRecords };

// How many checkpoints a stretch keeps: it covers a few screens' worth of
// the file most of the time, and its memory stays small whatever it covers.
inline constexpr std::size_t kStretchCheckpoints = 256;

class FarStretch {
 public:
  // The stretch from the item boundary found near file offset `place` (at
  // least 1), its anchor looked for within `reach` bytes of the boundary.
  // Nothing when no boundary or no anchor is found there, or a read fails
  // (`status` then says why).
  static std::unique_ptr<FarStretch> Open(ByteSource& source, std::uint64_t place, FarRows rows,
                                          std::uint64_t reach, ReadStatus& status);

  FhkIndex& index() { return index_; }
  const FhkIndex& index() const { return index_; }
  // The first row of the stretch that is a row of the file.
  std::uint64_t first_row() const { return first_row_; }
  // The file offset the anchor starts at.
  std::uint64_t anchor() const { return anchor_.encoded; }
  // The stretch's data offset of the item at or around file offset
  // `offset` (at least the stretch's start): the end of the data past it.
  std::uint64_t DataOffsetAt(std::uint64_t offset);
  // The row of the file's index `main` that is the stretch's row `row` (at
  // least first_row()): nothing while its scan has not passed the anchor,
  // or when the file there is not what the stretch read (`status`).
  std::optional<std::uint64_t> MainRow(const FhkIndex& main, std::uint64_t row,
                                       ReadStatus& status) const;

 private:
  FarStretch(ByteSource& source, const FhkPosition& start);
  // Reads from the start for the anchor, up to `reach` bytes.
  bool FindAnchor(std::uint64_t reach);

  FhkIndex index_;
  FarRows rows_ = FarRows::kText;
  FhkPosition anchor_;             // in the stretch's counts
  std::uint64_t anchor_head_ = 0;  // the file's first bytes there
  std::uint64_t first_row_ = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_FAR_STRETCH_H_

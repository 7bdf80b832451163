// DataSearch: a search through the listed file's decoded data, a piece at a
// time, so that its caller can look at the keys between pieces.
//
// Forward it searches the data the index's scan reads as it reads it, once
// it has caught up with the scan, so that the file is read once and the rows
// of a match are known the moment it is found. Backward it goes from one
// index checkpoint to one before, and reads the data between them forward
// from the checkpoint, keeping the last match: each byte is read, and its
// rows counted, once, as forward. It holds one piece of data,
// whatever the file's size. A read that fails (or finds the file changed)
// ends the search with kFailed; status() tells why.
#ifndef FHK_LISTER_FILE_DATA_SEARCH_H_
#define FHK_LISTER_FILE_DATA_SEARCH_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "lister/core/text_search.h"
#include "lister/file/data_reader.h"
#include "lister/file/fhk_index.h"

namespace fhk {

// How much data one piece of the search holds.
inline constexpr std::size_t kSearchPiece = 128 * 1024;
// Backward, the data from a checkpoint is read in stretches at least this
// long: a read of the file brings in a window that reaches past the end of
// the stretch, and a long stretch makes that waste small (at 1 GiB the
// checkpoints are 512 KiB apart; from 16 KiB apart on small files).
inline constexpr std::uint64_t kBackwardStretch = 1024 * 1024;

// How much data a piece holds (at least the index's window and a run's 255
// bytes), and the backward stretches' least length: smaller in tests.
struct SearchSizes {
  std::size_t piece = kSearchPiece;
  std::uint64_t stretch = kBackwardStretch;
};

class DataSearch {
 public:
  // `index` must outlive the search.
  explicit DataSearch(FhkIndex& index, SearchSizes sizes = {});

  // Forward: the first match that starts at data offset `place` or later.
  // Backward: the last match that starts before `place`.
  void Start(const SearchPattern& pattern, bool forward, std::uint64_t place);
  enum class Outcome : std::uint8_t { kMore, kFound, kNotFound, kFailed };
  // Searches on through about `budget` more data bytes.
  Outcome Step(std::uint64_t budget);

  bool forward() const { return forward_; }
  // The data offset of the match found, and its length.
  std::uint64_t match() const { return match_; }
  std::size_t size() const { return searcher_->size(); }
  // How much of the way to the data's end (forward) or start is done, 0-99.
  int Percent() const;
  ReadStatus status() const;

 private:
  Outcome StepForward(std::uint64_t budget);
  Outcome StepBackward(std::uint64_t budget);
  // Searches the data of one step of the index's scan; the bytes fed.
  std::uint64_t RideAlong();
  // Feeds piece_[0, filled_); true when that finds the match.
  bool FeedFilled();
  // Backward: reads from the checkpoint before back_end_ on.
  void StartStretch();

  FhkIndex& index_;
  DataReader data_;
  std::optional<StreamSearcher> searcher_;
  std::optional<PatternFinder> finder_;  // backward
  // Backward: piece_[0, kept_) are the last bytes read, fewer than a match:
  // the next piece is read after them, so that a match across the two is
  // whole there.
  std::vector<std::uint8_t> piece_;
  const SearchSizes sizes_;
  std::size_t kept_ = 0;
  bool forward_ = true;
  std::uint64_t place_ = 0;  // where the search started
  std::uint64_t limit_ = 0;  // backward: where the data searched ends
  // Backward: the data from back_end_ on has been searched. The stretch
  // under way goes from stretch_start_ (a checkpoint) to stretch_end_, a
  // match's length less a byte past back_end_ (or limit_), so that it
  // holds the matches that start before back_end_; the last one found so
  // far is match_.
  std::uint64_t back_end_ = 0;
  std::uint64_t stretch_start_ = 0;
  std::uint64_t stretch_end_ = 0;
  bool in_stretch_ = false;
  std::size_t filled_ = 0;  // while riding along: the bytes of piece_ not fed yet
  bool found_ = false;
  // Whether data_ reads on from where the search is (not when it has ridden
  // along with the scan since).
  bool reading_on_ = false;
  std::uint64_t match_ = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_DATA_SEARCH_H_

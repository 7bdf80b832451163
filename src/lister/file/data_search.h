// DataSearch: a search through the listed file's decoded data, a piece at a
// time, so that its caller can look at the keys between pieces.
//
// Forward it searches the data the index's scan reads as it reads it, once
// it has caught up with the scan, so that the file is read once and the rows
// of a match are known the moment it is found; backward it reads pieces
// that each end where the one before began. It holds one piece of data,
// whatever the file's size. A read that fails (or finds the file changed)
// ends the search with kFailed; status() tells why.
#ifndef FHK_LISTER_FILE_DATA_SEARCH_H_
#define FHK_LISTER_FILE_DATA_SEARCH_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "lister/file/data_reader.h"
#include "lister/file/fhk_index.h"
#include "lister/core/text_search.h"

namespace fhk {

// How much data one piece of the search holds.
inline constexpr std::size_t kSearchPiece = 128 * 1024;

class DataSearch {
 public:
  // `index` must outlive the search.
  explicit DataSearch(FhkIndex& index);

  // Forward: the first match that starts at data offset `place` or later.
  // Backward: the last match that starts before `place`.
  void Start(const SearchPattern& pattern, bool forward, std::uint64_t place);
  enum class Outcome : std::uint8_t { kMore, kFound, kNotFound, kFailed };
  // Searches on through about `budget` more data bytes.
  Outcome Step(std::uint64_t budget);

  bool forward() const { return searcher_->forward(); }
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

  FhkIndex& index_;
  DataReader data_;
  std::optional<StreamSearcher> searcher_;
  std::vector<std::uint8_t> piece_;
  std::uint64_t place_ = 0;  // where the search started
  std::uint64_t limit_ = 0;  // backward: where its first piece ended
  std::size_t filled_ = 0;   // while riding along: the bytes of piece_ not fed yet
  bool found_ = false;
  // Whether data_ reads on from where the search is (not when it has ridden
  // along with the scan since).
  bool reading_on_ = false;
  std::uint64_t match_ = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_DATA_SEARCH_H_

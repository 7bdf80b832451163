// SearchSession: the viewer's search. It keeps the last text searched for
// (as ParseSearchText takes it, read again in the character set of each
// search) and its direction, runs the search under way a piece of data at a
// time, and keeps the last match, from which n and N search again.
//
// It moves nothing: the viewer shows the match it finds. `index` must
// outlive the session.
#ifndef FHK_LISTER_VIEWER_SEARCH_SESSION_H_
#define FHK_LISTER_VIEWER_SEARCH_SESSION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lister/core/charset.h"
#include "lister/core/text_search.h"
#include "lister/file/data_search.h"
#include "lister/file/fhk_index.h"
#include "lister/views/list_view.h"

namespace fhk {

class SearchSession {
 public:
  explicit SearchSession(FhkIndex& index) : search_(index) {}

  // A new text (code page 852; with `hex`, hex bytes without their 0x) and
  // its direction.
  void SetText(std::string_view typed, bool forward, bool hex);
  // The last text in `charset`: what is wrong with it, or nothing once it
  // is ready for Start().
  std::string_view Prepare(Charset charset);
  // Where a search again starts from a screen that starts at data offset
  // `top` and ends at `screen_end` (nothing: at the data's end): past the
  // match, or before it, while the match is on it; else from `top`.
  std::uint64_t AgainFrom(bool forward, std::uint64_t top,
                          std::optional<std::uint64_t> screen_end) const;
  // Whether the last match starts at `top` or after it (it may be on the
  // screen from there).
  bool MatchFrom(std::uint64_t top) const { return match_ && match_->begin >= top; }
  // Starts the search Prepare() readied, from data offset `from`.
  void Start(bool forward, std::uint64_t from);
  // Searches on through about `budget` more data bytes. On kFound, match()
  // is the match.
  DataSearch::Outcome Step(std::uint64_t budget);
  // Stops the search under way; false when there was none.
  bool Stop();

  bool searching() const { return searching_; }
  bool forward() const { return forward_; }
  int Percent() const { return search_.Percent(); }
  std::optional<DataRange> match() const { return match_; }
  ReadStatus status() const { return search_.status(); }

 private:
  DataSearch search_;
  bool searching_ = false;
  std::string text_;
  bool forward_ = true;
  SearchPattern pattern_;
  std::optional<DataRange> match_;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_SEARCH_SESSION_H_

/*
 * Runs the viewer's search in steps: SetText() keeps the text, Prepare() makes the pattern from
 * it, Start() begins, and Step() is called until its outcome is no longer kMore.
 */
#include "lister/viewer/search_session.h"

#include <utility>

namespace fhk {

void SearchSession::SetText(std::string_view typed, bool forward, bool hex) {
  // With `hex`, "4D5A" is kept as "0x4D5A"; a prefix already typed is not doubled.
  text_ = hex && !typed.starts_with("0x") && !typed.starts_with("0X") ? "0x" + std::string(typed)
                                                                      : std::string(typed);
  forward_ = forward;
}

std::string_view SearchSession::Prepare(Charset charset) {
  SearchRequest request = ParseSearchText(text_, charset);
  if (request.problem != SearchProblem::kNone) return SearchProblemText(request.problem);
  pattern_ = std::move(request.pattern);
  return {};
}

std::uint64_t SearchSession::AgainFrom(bool forward, std::uint64_t top,
                                       std::optional<std::uint64_t> screen_end) const {
  // For a match at 100 on the screen, forward gives 101, one byte on rather than past its whole
  // length, and backward gives 100.
  if (!MatchFrom(top) || (screen_end && match_->begin >= *screen_end)) return top;
  return forward ? match_->begin + 1 : match_->begin;
}

void SearchSession::Start(bool forward, std::uint64_t from) {
  search_.Start(pattern_, forward, from);
  searching_ = true;
}

DataSearch::Outcome SearchSession::Step(std::uint64_t budget) {
  const DataSearch::Outcome outcome = search_.Step(budget);
  if (outcome == DataSearch::Outcome::kMore) return outcome;
  if (outcome == DataSearch::Outcome::kFound) {
    match_ = DataRange{search_.match(), search_.match() + search_.size()};
  }
  // Every outcome but kMore ends the search; match_ changes only on kFound, so an earlier match
  // outlives a search that finds nothing.
  searching_ = false;
  return outcome;
}

bool SearchSession::Stop() {
  if (!searching_) return false;
  searching_ = false;
  return true;
}

}  // namespace fhk

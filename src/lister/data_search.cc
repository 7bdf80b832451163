#include "lister/data_search.h"

#include <algorithm>
#include <span>

namespace fhk {

DataSearch::DataSearch(FhkIndex& index) : index_(index), data_(index) {}

void DataSearch::Start(const SearchPattern& pattern, bool forward, std::uint64_t place) {
  searcher_.emplace(pattern);
  piece_.resize(kSearchPiece);
  place_ = place;
  if (forward) {
    searcher_->StartForward(place);
    data_.SeekOffset(place);
    return;
  }
  // A match that starts before the place may end after it, but not past
  // the data known to be there.
  searcher_->StartBackward(std::min(place + pattern.size() - 1, index_.frontier().decoded));
  limit_ = searcher_->position();
}

DataSearch::Outcome DataSearch::Step(std::uint64_t budget) {
  return searcher_->forward() ? StepForward(budget) : StepBackward(budget);
}

DataSearch::Outcome DataSearch::StepForward(std::uint64_t budget) {
  for (std::uint64_t done = 0; done < budget;) {
    // The index reaches a piece past where the search is, so that the views
    // can show a match there without reading the file up to it again.
    const std::uint64_t ahead = searcher_->position() + piece_.size();
    while (!index_.complete() && index_.status() == ReadStatus::kOk &&
           index_.frontier().decoded < ahead) {
      index_.Scan(kWindowSize);
    }
    if (index_.status() != ReadStatus::kOk) return Outcome::kFailed;
    const std::size_t got = data_.Read(piece_.data(), piece_.size());
    if (got == 0) return data_.status() == ReadStatus::kOk ? Outcome::kNotFound : Outcome::kFailed;
    if (std::optional<std::uint64_t> match = searcher_->Feed(std::span(piece_.data(), got))) {
      match_ = *match;
      return Outcome::kFound;
    }
    done += got;
  }
  return Outcome::kMore;
}

DataSearch::Outcome DataSearch::StepBackward(std::uint64_t budget) {
  for (std::uint64_t done = 0; done < budget;) {
    const std::uint64_t end = searcher_->position();
    if (end == 0) return Outcome::kNotFound;
    const std::uint64_t start = end > piece_.size() ? end - piece_.size() : 0;
    const auto wanted = static_cast<std::size_t>(end - start);
    data_.SeekOffset(start);
    // The data was there when the search started: a piece that comes short
    // is a file that changed, or a read that failed.
    if (data_.Read(piece_.data(), wanted) != wanted) return Outcome::kFailed;
    if (std::optional<std::uint64_t> match = searcher_->Feed(std::span(piece_.data(), wanted))) {
      match_ = *match;
      return Outcome::kFound;
    }
    done += wanted;
  }
  return Outcome::kMore;
}

int DataSearch::Percent() const {
  const std::uint64_t at = searcher_->position();
  std::uint64_t done = 0, total = 0;
  if (searcher_->forward()) {
    // Until the scan is complete, the data's size is reckoned from how
    // much data the file has held so far.
    const FhkPosition& f = index_.frontier();
    std::uint64_t end = f.decoded;
    if (!index_.complete() && f.encoded > 0) {
      end = static_cast<std::uint64_t>(static_cast<double>(f.decoded) *
                                       static_cast<double>(index_.file_size()) /
                                       static_cast<double>(f.encoded));
    }
    done = at - place_;
    total = end > place_ ? end - place_ : 0;
  } else {
    done = limit_ - at;
    total = limit_;
  }
  if (total == 0) return 0;
  return static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 99));
}

ReadStatus DataSearch::status() const {
  return index_.status() != ReadStatus::kOk ? index_.status() : data_.status();
}

}  // namespace fhk

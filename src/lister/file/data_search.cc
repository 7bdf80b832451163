#include "lister/file/data_search.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace fhk {

DataSearch::DataSearch(FhkIndex& index) : index_(index), data_(index) {}

void DataSearch::Start(const SearchPattern& pattern, bool forward, std::uint64_t place) {
  searcher_.emplace(pattern);
  piece_.resize(kSearchPiece);
  place_ = place;
  found_ = false;
  filled_ = 0;
  reading_on_ = false;
  if (forward) {
    searcher_->StartForward(place);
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
    const std::uint64_t at = searcher_->position();
    // Up to the scan's frontier the data is read as the views read it;
    // from there on, as the scan reads it.
    if (!index_.complete() && index_.frontier().decoded <= at) {
      if (index_.frontier().decoded < at) {
        index_.Scan(kWindowSize);
      } else {
        done += RideAlong();
        if (found_) return Outcome::kFound;
      }
      if (index_.status() != ReadStatus::kOk) return Outcome::kFailed;
      continue;
    }
    if (!reading_on_) {
      data_.SeekOffset(at);
      reading_on_ = true;
    }
    std::size_t wanted = piece_.size();
    if (!index_.complete()) {
      wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(wanted, index_.frontier().decoded - at));
    }
    const std::size_t got = data_.Read(piece_.data(), wanted);
    if (got == 0) return data_.status() == ReadStatus::kOk ? Outcome::kNotFound : Outcome::kFailed;
    if (std::optional<std::uint64_t> match = searcher_->Feed(std::span(piece_.data(), got))) {
      match_ = *match;
      return Outcome::kFound;
    }
    done += got;
  }
  return Outcome::kMore;
}

std::uint64_t DataSearch::RideAlong() {
  reading_on_ = false;
  filled_ = 0;
  std::uint64_t fed = 0;
  index_.Scan(kWindowSize, [&](const ListedItem& item) {
    if (found_) return;
    const auto size = static_cast<std::size_t>(item.decoded_size());
    // A piece has room for any item (a window's literals at most).
    static_assert(kSearchPiece >= kWindowSize);
    if (piece_.size() - filled_ < size) {
      fed += filled_;
      if (FeedFilled()) return;
    }
    // (The final byte stands for itself, or for nothing.)
    if (item.kind == FhkItem::Kind::kLiterals) {
      std::memcpy(piece_.data() + filled_, item.bytes, size);
    } else {
      std::memset(piece_.data() + filled_, item.byte, size);
    }
    filled_ += size;
  });
  fed += filled_;
  if (!found_) FeedFilled();
  return fed;
}

bool DataSearch::FeedFilled() {
  const std::size_t n = std::exchange(filled_, 0);
  if (n == 0) return false;
  if (std::optional<std::uint64_t> match = searcher_->Feed(std::span(piece_.data(), n))) {
    match_ = *match;
    found_ = true;
  }
  return found_;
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

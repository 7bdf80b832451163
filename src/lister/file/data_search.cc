#include "lister/file/data_search.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>
#include <utility>

namespace fhk {

DataSearch::DataSearch(FhkIndex& index, SearchSizes sizes)
    : index_(index), data_(index), sizes_(sizes) {}

void DataSearch::Start(const SearchPattern& pattern, bool forward, std::uint64_t place) {
  searcher_.emplace(pattern);
  place_ = place;
  forward_ = forward;
  found_ = false;
  filled_ = 0;
  reading_on_ = false;
  if (forward) {
    piece_.resize(sizes_.piece);
    searcher_->StartForward(place);
    return;
  }
  finder_.emplace(pattern);
  piece_.resize(sizes_.piece + pattern.size());
  kept_ = 0;
  in_stretch_ = false;
  // A match that starts before the place may end after it, but not past
  // the data known to be there.
  limit_ = std::min(place + pattern.size() - 1, index_.frontier().decoded);
  back_end_ = limit_;
}

DataSearch::Outcome DataSearch::Step(std::uint64_t budget) {
  return forward_ ? StepForward(budget) : StepBackward(budget);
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
    assert(size <= piece_.size());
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

void DataSearch::StartStretch() {
  // The last checkpoint at least a stretch before where the data searched
  // begins.
  const std::uint64_t stretch = std::max<std::uint64_t>(sizes_.stretch, 1);
  stretch_start_ = back_end_ < stretch ? 0 : index_.CheckpointBefore(back_end_ - stretch + 1);
  stretch_end_ = std::min(back_end_ + size() - 1, limit_);
  data_.SeekOffset(stretch_start_);
  kept_ = 0;
  in_stretch_ = true;
}

DataSearch::Outcome DataSearch::StepBackward(std::uint64_t budget) {
  for (std::uint64_t done = 0; done < budget;) {
    if (!in_stretch_) {
      if (back_end_ == 0) return Outcome::kNotFound;
      StartStretch();
    }
    const std::uint64_t at = data_.offset();
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizes_.piece, stretch_end_ - at));
    if (wanted == 0) {
      in_stretch_ = false;
      back_end_ = stretch_start_;
      if (found_) return Outcome::kFound;
      continue;
    }
    // The data was there when the search started: a piece that comes short
    // is a file that changed, or a read that failed.
    if (data_.Read(piece_.data() + kept_, wanted) != wanted) return Outcome::kFailed;
    const std::size_t n = kept_ + wanted;
    if (std::optional<std::size_t> match = finder_->Last(std::span(piece_.data(), n))) {
      match_ = at - kept_ + *match;
      found_ = true;
    }
    kept_ = std::min(n, size() - 1);
    std::memmove(piece_.data(), piece_.data() + n - kept_, kept_);
    done += wanted;
  }
  return Outcome::kMore;
}

int DataSearch::Percent() const {
  const std::uint64_t at = searcher_->position();
  std::uint64_t done = 0, total = 0;
  if (forward_) {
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
    done = limit_ - back_end_;
    total = limit_;
  }
  if (total == 0) return 0;
  return static_cast<int>(std::min<std::uint64_t>(done * 100 / total, 99));
}

ReadStatus DataSearch::status() const {
  return index_.status() != ReadStatus::kOk ? index_.status() : data_.status();
}

}  // namespace fhk

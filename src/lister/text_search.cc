#include "lister/text_search.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "common/code_page.h"
#include "lister/viewer_texts.h"

namespace fhk {
namespace {

constexpr std::string_view kHexPrefixes[] = {"0x", "0X"};

SearchRequest Refused(SearchProblem problem) {
  SearchRequest request;
  request.problem = problem;
  return request;
}

int HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

SearchRequest ParseHex(std::string_view digits) {
  SearchRequest request;
  request.hex = true;
  std::vector<std::uint8_t> bytes;
  int high = -1;  // the first digit of a pair, while its second is due
  for (char ch : digits) {
    if (ch == ' ') {
      if (high >= 0) return Refused(SearchProblem::kOddHexDigits);
      continue;
    }
    const int value = HexDigitValue(ch);
    if (value < 0) return Refused(SearchProblem::kBadHexDigit);
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0) return Refused(SearchProblem::kOddHexDigits);
  if (bytes.empty()) return Refused(SearchProblem::kEmpty);
  request.pattern = SearchPattern(bytes);
  return request;
}

// Adds the bytes of `c` to the pattern, each place also matching the
// capital's byte there when `fold` and the capital's bytes differ from the
// small letter's in one place at most (so that the places can be matched one
// by one; a letter whose forms differ more matches as typed).
bool AddChar(Charset charset, char32_t c, bool fold, SearchPattern& pattern) {
  std::string small, capital;
  if (!EncodeChar(charset, c, small)) return false;
  const char32_t upper = fold ? UpperCaseOf(c) : c;
  if (upper == c || !EncodeChar(charset, upper, capital) || capital.size() != small.size()) {
    capital = small;
  }
  std::size_t differ = 0;
  for (std::size_t k = 0; k < small.size(); ++k) differ += small[k] != capital[k] ? 1 : 0;
  if (differ > 1) capital = small;
  for (std::size_t k = 0; k < small.size(); ++k) {
    pattern.Add(static_cast<std::uint8_t>(small[k]), static_cast<std::uint8_t>(capital[k]));
  }
  return true;
}

// Bytes from the most to the least common in text, roughly: space, small
// letters, line feeds, capitals, digits, punctuation. A place whose byte is
// later in this list (or absent) is rarer.
constexpr std::string_view kCommonBytes =
    " etaoinsrhldcumfpgwybvk\nzjxqETAOINSRHLDCUMFPGWYBVK0123456789.,-_:=/\"'()\t";
// From this place on in kCommonBytes, memchr finds the byte seldom enough
// that looking for it beats Horspool's steps (bench/search_bench.sh).
constexpr std::size_t kRareRank = 24;

std::size_t Rarity(std::uint8_t byte) {
  const std::size_t at = kCommonBytes.find(static_cast<char>(byte));
  return at == std::string_view::npos ? kCommonBytes.size() : at;
}

}  // namespace

SearchPattern::SearchPattern(std::span<const std::uint8_t> bytes)
    : first_(bytes.begin(), bytes.end()), second_(bytes.begin(), bytes.end()) {}

void SearchPattern::Add(std::uint8_t a, std::uint8_t b) {
  first_.push_back(a);
  second_.push_back(b);
}

SearchRequest ParseSearchText(std::string_view typed, Charset charset) {
  for (std::string_view prefix : kHexPrefixes) {
    if (typed.starts_with(prefix)) return ParseHex(typed.substr(prefix.size()));
  }
  if (typed.empty()) return Refused(SearchProblem::kEmpty);
  SearchRequest request;
  request.ignores_case = true;
  for (char byte : typed) {
    if (IsCapital(Cp852ToUnicode(static_cast<std::uint8_t>(byte)))) request.ignores_case = false;
  }
  for (char byte : typed) {
    const char32_t c = Cp852ToUnicode(static_cast<std::uint8_t>(byte));
    if (!AddChar(charset, c, request.ignores_case, request.pattern)) {
      return Refused(SearchProblem::kNotInCharset);
    }
  }
  return request;
}

std::string_view SearchProblemText(SearchProblem problem) {
  switch (problem) {
    case SearchProblem::kNone:
      break;
    case SearchProblem::kEmpty:
      return kSearchEmpty;
    case SearchProblem::kBadHexDigit:
      return kSearchBadHexDigit;
    case SearchProblem::kOddHexDigits:
      return kSearchOddHexDigits;
    case SearchProblem::kNotInCharset:
      return kSearchNotInCharset;
  }
  return {};
}

PatternFinder::PatternFinder(const SearchPattern& pattern)
    : pattern_(pattern), rare_place_(pattern.size()) {
  const std::size_t m = pattern_.size();
  assert(m > 0);
  const auto shift = [](std::size_t n) { return static_cast<std::uint32_t>(n); };
  forward_shift_.fill(shift(m));
  backward_shift_.fill(shift(m));
  // Later places overwrite with smaller shifts forward, earlier ones backward.
  for (std::size_t j = 0; j + 1 < m; ++j) {
    forward_shift_[pattern_.first(j)] = shift(m - 1 - j);
    forward_shift_[pattern_.second(j)] = shift(m - 1 - j);
  }
  for (std::size_t j = m - 1; j >= 1; --j) {
    backward_shift_[pattern_.first(j)] = shift(j);
    backward_shift_[pattern_.second(j)] = shift(j);
  }
  std::size_t rarest = 0;
  for (std::size_t j = 0; j < m; ++j) {
    const std::size_t rarity = Rarity(pattern_.first(j));
    if (pattern_.first(j) == pattern_.second(j) && rarity >= kRareRank && rarity > rarest) {
      rarest = rarity;
      rare_place_ = j;
    }
  }
}

bool PatternFinder::MatchesAt(const std::uint8_t* at) const {
  const std::size_t m = pattern_.size();
  for (std::size_t j = 0; j < m; ++j) {
    if (!pattern_.Matches(j, at[j])) return false;
  }
  return true;
}

std::optional<std::size_t> PatternFinder::First(std::span<const std::uint8_t> data) const {
  if (data.size() < pattern_.size()) return std::nullopt;
  return rare_place_ < pattern_.size() ? FirstByMemchr(data) : FirstByHorspool(data);
}

// memchr runs many bytes a cycle: where the rare byte is not, nothing else
// is looked at.
std::optional<std::size_t> PatternFinder::FirstByMemchr(std::span<const std::uint8_t> data) const {
  const std::uint8_t* p = data.data();
  const std::size_t r = rare_place_;
  const std::size_t last = data.size() - pattern_.size() + r;  // the last place for the byte
  for (std::size_t from = r; from <= last;) {
    const void* hit = std::memchr(p + from, pattern_.first(r), last - from + 1);
    if (hit == nullptr) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - p);
    if (MatchesAt(p + at - r)) return at - r;
    from = at + 1;
  }
  return std::nullopt;
}

// Horspool: the byte under the pattern's last place says how far the
// pattern can move; the rest is compared only when that byte matches.
std::optional<std::size_t> PatternFinder::FirstByHorspool(
    std::span<const std::uint8_t> data) const {
  const std::uint8_t* p = data.data();
  const std::size_t m = pattern_.size();
  const std::uint8_t last_a = pattern_.first(m - 1), last_b = pattern_.second(m - 1);
  const std::size_t end = data.size() - m;  // the last start
  for (std::size_t at = 0; at <= end;) {
    const std::uint8_t byte = p[at + m - 1];
    if ((byte == last_a || byte == last_b) && MatchesAt(p + at)) return at;
    at += forward_shift_[byte];
  }
  return std::nullopt;
}

std::optional<std::size_t> PatternFinder::Last(std::span<const std::uint8_t> data) const {
  const std::size_t m = pattern_.size();
  if (data.size() < m) return std::nullopt;
  const std::uint8_t* p = data.data();
  const std::uint8_t first_a = pattern_.first(0), first_b = pattern_.second(0);
  for (std::size_t at = data.size() - m;;) {
    const std::uint8_t byte = p[at];
    if ((byte == first_a || byte == first_b) && MatchesAt(p + at)) return at;
    const std::size_t shift = backward_shift_[byte];
    if (at < shift) break;
    at -= shift;
  }
  return std::nullopt;
}

StreamSearcher::StreamSearcher(const SearchPattern& pattern) : finder_(pattern) {
  // Both at their largest now, so that feeding never allocates.
  carry_.reserve(pattern.size());
  seam_.reserve(2 * pattern.size());
}

void StreamSearcher::StartForward(std::uint64_t from) {
  forward_ = true;
  found_ = false;
  position_ = from;
  scanned_ = 0;
  carry_.clear();
}

void StreamSearcher::StartBackward(std::uint64_t limit) {
  StartForward(limit);
  forward_ = false;
}

std::optional<std::uint64_t> StreamSearcher::Feed(std::span<const std::uint8_t> piece) {
  assert(!found_);
  scanned_ += piece.size();
  std::optional<std::uint64_t> match = forward_ ? FeedForward(piece) : FeedBackward(piece);
  found_ = match.has_value();
  return match;
}

std::optional<std::uint64_t> StreamSearcher::FeedForward(std::span<const std::uint8_t> piece) {
  const std::size_t keep = size() - 1;
  // A match that starts in the carried bytes ends in the piece's first
  // `keep` bytes; any match in the seam starts in the carry, since the
  // piece's part is shorter than a match. It comes before those inside.
  if (!carry_.empty()) {
    const std::size_t take = std::min(keep, piece.size());
    seam_.assign(carry_.begin(), carry_.end());
    seam_.insert(seam_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
    if (std::optional<std::size_t> at = finder_.First(seam_)) {
      return position_ - carry_.size() + *at;
    }
  }
  if (std::optional<std::size_t> at = finder_.First(piece)) return position_ + *at;
  if (piece.size() >= keep) {
    carry_.assign(piece.end() - static_cast<std::ptrdiff_t>(keep), piece.end());
  } else {
    carry_.insert(carry_.end(), piece.begin(), piece.end());
    if (carry_.size() > keep) {
      carry_.erase(carry_.begin(), carry_.end() - static_cast<std::ptrdiff_t>(keep));
    }
  }
  position_ += piece.size();
  return std::nullopt;
}

std::optional<std::uint64_t> StreamSearcher::FeedBackward(std::span<const std::uint8_t> piece) {
  assert(piece.size() <= position_);
  const std::size_t keep = size() - 1;
  const std::uint64_t start = position_ - piece.size();
  // The seam's matches end in the carry and start after every match inside
  // the piece.
  if (!carry_.empty()) {
    const std::size_t take = std::min(keep, piece.size());
    seam_.assign(piece.end() - static_cast<std::ptrdiff_t>(take), piece.end());
    seam_.insert(seam_.end(), carry_.begin(), carry_.end());
    if (std::optional<std::size_t> at = finder_.Last(seam_)) return position_ - take + *at;
  }
  if (std::optional<std::size_t> at = finder_.Last(piece)) return start + *at;
  if (piece.size() >= keep) {
    carry_.assign(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(keep));
  } else {
    carry_.insert(carry_.begin(), piece.begin(), piece.end());
    carry_.resize(std::min(carry_.size(), keep));
  }
  position_ = start;
  return std::nullopt;
}

}  // namespace fhk

#include "lister/core/text_search.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string>

#include "common/code_page.h"
#include "lister/core/lister_texts.h"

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

// Bytes from the most to the least common in text, roughly (Hungarian and
// English): space, small letters, the lead bytes of UTF-8's accented
// letters, punctuation, capitals, digits. A byte later in this list, or not
// in it, is rarer.
constexpr std::string_view kCommonBytes =
    " eatonsilrkzhdmgucbyvpfwj\n\xC3\xC5.,\tETAONSILRKZHDMGUCBYVPFWJxq0123456789-_:=/\"'()";

std::size_t Rarity(std::uint8_t byte) {
  const std::size_t at = kCommonBytes.find(static_cast<char>(byte));
  return at == std::string_view::npos ? kCommonBytes.size() : at;
}

// Sixteen bytes side by side, compared at once (SSE2 or NEON where the
// compiler has them, plain words elsewhere).
using Lanes = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes);
static_assert(std::endian::native == std::endian::little, "lane i is byte i of the words");

Lanes Load(const std::uint8_t* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}
Lanes Splat(std::uint8_t byte) {
  Lanes lanes;
  std::memset(&lanes, byte, sizeof lanes);
  return lanes;
}

// The top bit of each of a word's 8 bytes, as bits 0-7: the multiplier
// moves byte i's bit 7 to bit 56 + i.
std::uint32_t TopBits(std::uint64_t word) {
  return static_cast<std::uint32_t>(((word & 0x8080808080808080) * 0x0002040810204081) >> 56);
}

// The two places of a pattern that the finder looks at first, each with its
// one or two bytes in every lane.
class PlacePair {
 public:
  PlacePair(const SearchPattern& pattern, std::size_t place1, std::size_t place2)
      : place1_(place1),
        place2_(place2),
        first1_(Splat(pattern.first(place1))),
        second1_(Splat(pattern.second(place1))),
        first2_(Splat(pattern.first(place2))),
        second2_(Splat(pattern.second(place2))) {}

  // A bit for each of the 16 starts from `at` at which both places are
  // right (bit i for the start at + i).
  std::uint32_t Candidates(const std::uint8_t* at) const {
    const Lanes x = Load(at + place1_), y = Load(at + place2_);
    const auto both = ((x == first1_) | (x == second1_)) & ((y == first2_) | (y == second2_));
    std::uint64_t words[2];
    static_assert(sizeof both == sizeof words);
    std::memcpy(words, &both, sizeof words);
    // Mostly neither place is right anywhere: no bits to gather.
    if ((words[0] | words[1]) == 0) return 0;
    return TopBits(words[0]) | TopBits(words[1]) << 8;
  }

 private:
  std::size_t place1_, place2_;
  Lanes first1_, second1_, first2_, second2_;
};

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

PatternFinder::PatternFinder(const SearchPattern& pattern) : pattern_(pattern) {
  const std::size_t m = pattern_.size();
  assert(m > 0);
  // A place is as rare as the commoner of its bytes.
  const auto rarity = [this](std::size_t j) {
    return std::min(Rarity(pattern_.first(j)), Rarity(pattern_.second(j)));
  };
  std::size_t rarest = 0, second = m;
  for (std::size_t j = 1; j < m; ++j) {
    if (rarity(j) > rarity(rarest)) {
      second = rarest;
      rarest = j;
    } else if (second == m || rarity(j) > rarity(second)) {
      second = j;
    }
  }
  if (second == m) second = rarest;  // a pattern of one byte
  place1_ = std::min(rarest, second);
  place2_ = std::max(rarest, second);
}

bool PatternFinder::MatchesAt(const std::uint8_t* at) const {
  const std::size_t m = pattern_.size();
  for (std::size_t j = 0; j < m; ++j) {
    if (!pattern_.Matches(j, at[j])) return false;
  }
  return true;
}

std::optional<std::size_t> PatternFinder::First(std::span<const std::uint8_t> data) const {
  const std::size_t m = pattern_.size();
  if (data.size() < m) return std::nullopt;
  const std::uint8_t* p = data.data();
  const std::size_t starts = data.size() - m + 1;
  const PlacePair pair(pattern_, place1_, place2_);
  std::size_t at = 0;
  for (; at + kLanes <= starts; at += kLanes) {
    for (std::uint32_t bits = pair.Candidates(p + at); bits != 0; bits &= bits - 1) {
      const std::size_t start = at + static_cast<std::size_t>(std::countr_zero(bits));
      if (MatchesAt(p + start)) return start;
    }
  }
  for (; at < starts; ++at) {
    if (MatchesAt(p + at)) return at;
  }
  return std::nullopt;
}

std::optional<std::size_t> PatternFinder::Last(std::span<const std::uint8_t> data) const {
  const std::size_t m = pattern_.size();
  if (data.size() < m) return std::nullopt;
  const std::uint8_t* p = data.data();
  const std::size_t starts = data.size() - m + 1;
  // The starts past the last whole group of 16, one by one, then the groups.
  std::size_t at = starts - starts % kLanes;
  for (std::size_t start = starts; start-- > at;) {
    if (MatchesAt(p + start)) return start;
  }
  const PlacePair pair(pattern_, place1_, place2_);
  for (; at >= kLanes; at -= kLanes) {
    for (std::uint32_t bits = pair.Candidates(p + at - kLanes); bits != 0;) {
      const int top = 31 - std::countl_zero(bits);
      const std::size_t start = at - kLanes + static_cast<std::size_t>(top);
      if (MatchesAt(p + start)) return start;
      bits &= ~(std::uint32_t{1} << top);
    }
  }
  return std::nullopt;
}

StreamSearcher::StreamSearcher(const SearchPattern& pattern) : finder_(pattern) {
  // Both at their largest now, so that feeding never allocates.
  // (Backward, a short piece goes in front of the carry before it is cut.)
  carry_.reserve(2 * pattern.size());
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

// Search: what the user typed made into a pattern of bytes, and a searcher
// that finds it in data handed over in pieces.
//
// ParseSearchText reads the typed text (code page 852 bytes, as the line
// editor gives them): `0x` and hex digits is a byte string; anything else is
// the text in the chosen character set, matched without regard to case when
// it holds no capital (less's -i). A problem comes back as a value, with the
// text that names it. StreamSearcher copies its pattern, scans the pieces it
// is fed (a match may span pieces) forward or backward, and never allocates
// while it scans; feeding a piece at a time lets the caller poll its keys.
#ifndef FHK_LISTER_CORE_TEXT_SEARCH_H_
#define FHK_LISTER_CORE_TEXT_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lister/core/charset.h"

namespace fhk {

// The bytes a match consists of: at each place one byte, or either of two
// (a letter's small and capital forms).
class SearchPattern {
 public:
  SearchPattern() = default;
  // Bytes that match only themselves.
  explicit SearchPattern(std::span<const std::uint8_t> bytes);
  // Adds a place where `a` or `b` matches.
  void Add(std::uint8_t a, std::uint8_t b);

  std::size_t size() const { return first_.size(); }
  bool Matches(std::size_t place, std::uint8_t byte) const {
    return byte == first_[place] || byte == second_[place];
  }
  std::uint8_t first(std::size_t place) const { return first_[place]; }
  std::uint8_t second(std::size_t place) const { return second_[place]; }
  // Whether every place matches only one byte.
  bool exact() const { return first_ == second_; }

 private:
  std::vector<std::uint8_t> first_, second_;  // the same size
};

enum class SearchProblem : std::uint8_t {
  kNone,
  kEmpty,         // nothing typed, or `0x` alone
  kBadHexDigit,   // a character after `0x` that is no hex digit or space
  kOddHexDigits,  // a group of hex digits of odd length
  kNotInCharset,  // a character the chosen set cannot write
};
struct SearchRequest {
  SearchProblem problem = SearchProblem::kNone;
  SearchPattern pattern;  // not empty when there is no problem
  bool hex = false;
  bool ignores_case = false;
};
// Hex bytes are pairs of digits in either case; spaces may stand between
// pairs ("0x4142 43", "0x41 42 43").
SearchRequest ParseSearchText(std::string_view typed, Charset charset);
// The text that names a problem (code page 852).
std::string_view SearchProblemText(SearchProblem problem);

// Finds a pattern in one piece of memory. It looks at two places of the
// pattern first, those whose bytes are rarest in text, sixteen starts at a
// time, and compares the whole pattern only where both are right.
class PatternFinder {
 public:
  // `pattern` must not be empty.
  explicit PatternFinder(const SearchPattern& pattern);

  std::size_t size() const { return pattern_.size(); }
  // The place of the first (last) match in data, or nothing.
  std::optional<std::size_t> First(std::span<const std::uint8_t> data) const;
  std::optional<std::size_t> Last(std::span<const std::uint8_t> data) const;

 private:
  bool MatchesAt(const std::uint8_t* at) const;

  SearchPattern pattern_;
  std::size_t place1_ = 0, place2_ = 0;  // place1_ <= place2_ < size()
};

// Searches data that comes in pieces: forward, each piece follows the one
// before; backward, each piece ends where the one before began. Matches lie
// wholly in what was fed; forward finds the first of them, backward the last.
class StreamSearcher {
 public:
  explicit StreamSearcher(const SearchPattern& pattern);

  // Forward from `from`: the first piece starts there.
  void StartForward(std::uint64_t from);
  // Backward before `limit`: the first piece ends there.
  void StartBackward(std::uint64_t limit);
  // Scans one piece; the match's offset when one is found (the search is then
  // over until the next start).
  std::optional<std::uint64_t> Feed(std::span<const std::uint8_t> piece);

  bool forward() const { return forward_; }
  std::size_t size() const { return finder_.size(); }
  // Where the next piece starts (forward) or ends (backward).
  std::uint64_t position() const { return position_; }
  // The bytes fed since the start, for progress.
  std::uint64_t scanned() const { return scanned_; }

 private:
  std::optional<std::uint64_t> FeedForward(std::span<const std::uint8_t> piece);
  std::optional<std::uint64_t> FeedBackward(std::span<const std::uint8_t> piece);

  PatternFinder finder_;
  bool forward_ = true;
  bool found_ = false;
  std::uint64_t position_ = 0;
  std::uint64_t scanned_ = 0;
  // The fed bytes next to position_ (before it forward, after it backward),
  // at most size() - 1 of them: the start of a match that a later piece ends.
  std::vector<std::uint8_t> carry_;
  // Room for carry_ and as much of a piece again, reused for each seam.
  std::vector<std::uint8_t> seam_;
};

}  // namespace fhk

#endif  // FHK_LISTER_CORE_TEXT_SEARCH_H_

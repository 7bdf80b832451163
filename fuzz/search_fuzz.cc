// libFuzzer target: the viewer's searcher against a plain scan, with the data
// fed in pieces of varying size, forward and backward.
//
// Input: a byte of sizes (the pattern's 1-16 places, the pieces' pattern),
// a byte whose bits say which places also match the capital of a small
// letter, the pattern's bytes, then the data. A difference in any match
// aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "lister/core/text_search.h"

namespace {

// The first (or last) start in data[begin, end) at which the pattern lies
// wholly inside it.
std::optional<std::uint64_t> Reference(const fhk::SearchPattern& p, const std::uint8_t* data,
                                       std::size_t begin, std::size_t end, bool last) {
  std::optional<std::uint64_t> found;
  for (std::size_t at = begin; at + p.size() <= end; ++at) {
    bool match = true;
    for (std::size_t j = 0; j < p.size() && match; ++j) match = p.Matches(j, data[at + j]);
    if (match) {
      found = at;
      if (!last) break;
    }
  }
  return found;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const unsigned sizes = data[0], folds = data[1];
  const std::size_t m = 1 + (sizes & 15);
  if (size < 2 + m) return 0;
  fhk::SearchPattern pattern;
  for (std::size_t j = 0; j < m; ++j) {
    const std::uint8_t a = data[2 + j];
    const bool fold = (folds >> (j % 8) & 1) != 0 && a >= 'a' && a <= 'z';
    pattern.Add(a, fold ? static_cast<std::uint8_t>(a - 32) : a);
  }
  const std::uint8_t* text = data + 2 + m;
  const std::size_t n = size - 2 - m;

  const fhk::PatternFinder finder(pattern);
  Check(finder.First({text, n}) == Reference(pattern, text, 0, n, false));
  Check(finder.Last({text, n}) == Reference(pattern, text, 0, n, true));

  // From the middle, in pieces of 1 to 16 bytes in a pattern from the sizes
  // byte, or all at once.
  const std::size_t from = n / 2;
  auto piece_size = [&, step = sizes](std::size_t left) mutable {
    std::size_t piece = sizes >> 4 == 0 ? left : 1 + (step & 15);
    step = step * 5 + 1;
    return piece < left ? piece : left;
  };
  fhk::StreamSearcher searcher(pattern);
  searcher.StartForward(from);
  std::optional<std::uint64_t> match;
  for (std::size_t at = from; at < n && !match;) {
    const std::size_t piece = piece_size(n - at);
    match = searcher.Feed({text + at, piece});
    at += piece;
  }
  Check(match == Reference(pattern, text, from, n, false));
  searcher.StartBackward(from);
  match.reset();
  for (std::size_t end = from; end > 0 && !match;) {
    const std::size_t piece = piece_size(end);
    match = searcher.Feed({text + end - piece, piece});
    end -= piece;
  }
  Check(match == Reference(pattern, text, 0, from, true));
  return 0;
}

/*
 * Checks the search from typed text to match offset. Tables pin down how typed text becomes a
 * pattern and where that pattern is found in each character set. Randomly made data then goes
 * through PatternFinder and StreamSearcher, whose answers must equal those of NaiveFind, a scan
 * simple enough to check by eye. FeedInPieces drives the stream searcher as a caller would,
 * cutting the data into pieces and stopping at the first match.
 */
#include "lister/core/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

// The span points into the caller's bytes without copying them, so they must outlive it.
std::span<const std::uint8_t> Span(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A pattern's places as text: "a" for one byte, "[aA]" for two.
std::string Describe(const SearchPattern& pattern) {
  std::string text;
  for (std::size_t j = 0; j < pattern.size(); ++j) {
    // Equal bytes are written once, so a place that folds stands out in the expected text: "ab1"
    // without capitals reads "[aA][bB]1".
    if (pattern.first(j) == pattern.second(j)) {
      text += static_cast<char>(pattern.first(j));
    } else {
      text += '[';
      text += static_cast<char>(pattern.first(j));
      text += static_cast<char>(pattern.second(j));
      text += ']';
    }
  }
  return text;
}

// Each row is typed text, a set and the expected outcome. The strings are code page 852 bytes on
// the typed side, but bytes of the row's own set on the pattern side.
TEST(TextSearchTest, ReadsWhatTheUserTyped) {
  const struct {
    const char* name;
    std::string_view typed;  // code page 852
    Charset charset;
    SearchProblem problem;
    std::string_view pattern;  // as Describe writes it
    bool ignores_case;
  } cases[] = {
      {"nothing", "", Charset::kCp852, SearchProblem::kEmpty, "", false},
      {"0x alone", "0x", Charset::kCp852, SearchProblem::kEmpty, "", false},
      {"0x and spaces", "0x  ", Charset::kCp852, SearchProblem::kEmpty, "", false},
      {"hex pairs", "0x41 42", Charset::kCp852, SearchProblem::kNone, "AB", false},
      {"hex run and pair", "0X4142 43", Charset::kCp852, SearchProblem::kNone, "ABC", false},
      {"hex small digits", "0x6a7A", Charset::kUtf8, SearchProblem::kNone, "jz", false},
      {"hex space inside a pair", "0x4 142", Charset::kCp852, SearchProblem::kOddHexDigits, "",
       false},
      {"hex odd count", "0x414", Charset::kCp852, SearchProblem::kOddHexDigits, "", false},
      {"hex bad digit", "0x4G", Charset::kCp852, SearchProblem::kBadHexDigit, "", false},
      {"hex with a letter", "0x41 zz", Charset::kCp852, SearchProblem::kBadHexDigit, "", false},
      {"small letters fold", "ab1", Charset::kLatin2, SearchProblem::kNone, "[aA][bB]1", true},
      {"a capital keeps the case", "Ab1", Charset::kLatin2, SearchProblem::kNone, "Ab1", false},
      {"no letter at all", "1+1", Charset::kCp852, SearchProblem::kNone, "1+1", true},
      {"accented capital keeps the case", "\xB5rv", Charset::kLatin2, SearchProblem::kNone,
       "\xC1rv", false},
      {"CP852 accents fold", "\xA0\x8B", Charset::kCp852, SearchProblem::kNone,
       "[\xA0\xB5][\x8B\x8A]", true},
      {"Latin-2 accents fold", "\xA0rv\xA1z", Charset::kLatin2, SearchProblem::kNone,
       "[\xE1\xC1][rR][vV][\xED\xCD][zZ]", true},
      {"UTF-8 accents fold in their last byte", "\xA0\xFB", Charset::kUtf8, SearchProblem::kNone,
       "\xC3[\xA1\x81]\xC5[\xB1\xB0]", true},
      {"CP437 has no o double acute", "t\xFBr\x8B", Charset::kCp437, SearchProblem::kNotInCharset,
       "", false},
      {"Latin-2 has no box drawing", "\xCD", Charset::kLatin2, SearchProblem::kNotInCharset, "",
       false},
      {"UTF-8 has box drawing", "\xCD", Charset::kUtf8, SearchProblem::kNone, "\xE2\x95\x90", true},
      {"sharp s has no capital", "\xE1", Charset::kLatin2, SearchProblem::kNone, "\xDF", true},
      {"a 0x inside the text is text", "a0x41", Charset::kCp852, SearchProblem::kNone,
       "[aA]0[xX]41", true},
  };
  for (const auto& c : cases) {
    const SearchRequest request = ParseSearchText(c.typed, c.charset);
    EXPECT_EQ(request.problem, c.problem) << c.name;
    if (c.problem != SearchProblem::kNone) {
      EXPECT_FALSE(SearchProblemText(c.problem).empty()) << c.name;
      // A refused request carries an empty pattern and cleared flags, so the checks below would
      // say nothing about it.
      continue;
    }
    // In UTF-8 the letter typed as FB becomes C5 B1 and its capital C5 B0, so the lead byte shows
    // once and only the last byte shows as a pair.
    EXPECT_EQ(Describe(request.pattern), c.pattern) << c.name;
    EXPECT_EQ(request.ignores_case, c.ignores_case) << c.name;
    // The prefix counts only at the very start, which is why "a0x41" is expected to be text.
    EXPECT_EQ(request.hex, c.typed.starts_with("0x") || c.typed.starts_with("0X")) << c.name;
  }
  EXPECT_EQ(SearchProblemText(SearchProblem::kBadHexDigit), kSearchBadHexDigit);
}

// Where a pattern typed in code page 852 is found in data in each set.
TEST(TextSearchTest, FindsTheTypedWordInEachSetWithTheSetsLetters) {
  const struct {
    Charset charset;
    std::string_view typed;
    std::string_view data;
    // A byte offset, not a count of characters: in the UTF-8 row that expects 20, the two-byte
    // letters before the match count twice.
    std::optional<std::size_t> at;
  } cases[] = {
      // "árvíz" in "Az ÁRVÍZTŰRŐ": small letters find capitals.
      {Charset::kLatin2, "\xA0rv\xA1z", "Az \xC1RV\xCDZT\xDBR\xD5", 3},
      {Charset::kUtf8, "\xA0rv\xA1z", "Az \xC3\x81RV\xC3\x8DZT\xC5\xB0R\xC5\x90", 3},
      {Charset::kCp852, "\xA0rv\xA1z", "Az \xB5RV\xD6ZT\xEBR\x8A", 3},
      {Charset::kCp437, "t\x81k\x94r", "a T\x9AK\x99R", 2},
      // "tűrő" after "tűrđ", "türő" and "TURő", whose letters share lead or
      // last bytes with it in UTF-8.
      {Charset::kUtf8, "t\xFBr\x8B",
       "t\xC5\xB1r\xC4\x91 t\xC3\xBCr\xC5\x91 TUR\xC5\x91 T\xC5\xB0R\xC5\x90", 20},
      // "Árvíz" has a capital: only the same capitals.
      {Charset::kLatin2, "\xB5rv\xA1z", "\xC1RV\xCDZ \xE1rv\xEDz \xC1rv\xEDz", 12},
      {Charset::kLatin2, "\xB5RV", "\xE1rv \xE1RV", std::nullopt},
      // The same bytes read in another set are other letters.
      {Charset::kCp852, "\xA0rv", "\xE1rv", std::nullopt},
  };
  for (const auto& c : cases) {
    const SearchRequest request = ParseSearchText(c.typed, c.charset);
    // Stops the test here on a problem, since the pattern would then be empty and PatternFinder
    // must not be given an empty one.
    ASSERT_EQ(request.problem, SearchProblem::kNone);
    EXPECT_EQ(PatternFinder(request.pattern).First(Span(c.data)), c.at) << CharsetName(c.charset);
  }
}

// The plain model the finders must agree with.
std::optional<std::size_t> NaiveFind(const SearchPattern& p, std::string_view data, bool last) {
  std::optional<std::size_t> found;
  // Written as a sum so that data shorter than the pattern ends the loop at once; data.size() -
  // p.size() would wrap around to a huge number.
  for (std::size_t at = 0; at + p.size() <= data.size(); ++at) {
    bool match = true;
    for (std::size_t j = 0; j < p.size() && match; ++j) {
      match = p.Matches(j, static_cast<std::uint8_t>(data[at + j]));
    }
    if (match) {
      found = at;
      // For the last match the scan runs on, and each later match overwrites `found`.
      if (!last) break;
    }
  }
  return found;
}

// Data and patterns over a few letters, so that matches and near matches
// are many, at every place of the groups of sixteen starts the finders
// look at together and in the starts left over.
struct RandomCase {
  std::string data;
  SearchPattern pattern;
};
RandomCase MakeRandomCase(std::mt19937& random) {
  // Small a, b and e stand twice, so they come up twice as often as the others and partial matches
  // are frequent.
  const std::string_view letters = "aabbeeAB z\n";
  const auto letter = [&] { return letters[random() % letters.size()]; };
  RandomCase c;
  // 0 to 299 bytes, so empty data and data shorter than the pattern occur too.
  c.data.resize(random() % 300);
  for (char& ch : c.data) ch = letter();
  // 1 to 6 places: never zero, which the finder does not accept.
  const std::size_t size = 1 + random() % 6;
  for (std::size_t j = 0; j < size; ++j) {
    const auto a = static_cast<std::uint8_t>(letter());
    const bool fold = random() % 3 == 0 && a >= 'a' && a <= 'z';
    // In ASCII a capital is 32 below its small letter: 'a' is 97 and 'A' is 65. The range check
    // above keeps other bytes from being shifted.
    c.pattern.Add(a, fold ? static_cast<std::uint8_t>(a - 32) : a);
  }
  return c;
}

TEST(TextSearchTest, FindersAgreeWithAPlainScan) {
  // A fixed seed makes the same cases on every run, so a failing one can be repeated.
  std::mt19937 random(20);
  for (int round = 0; round < 3000; ++round) {
    const RandomCase c = MakeRandomCase(random);
    const PatternFinder finder(c.pattern);
    SCOPED_TRACE(Describe(c.pattern) + " in " + c.data);
    ASSERT_EQ(finder.First(Span(c.data)), NaiveFind(c.pattern, c.data, false));
    ASSERT_EQ(finder.Last(Span(c.data)), NaiveFind(c.pattern, c.data, true));
  }
}

// Feeds `data` in pieces of `piece` bytes, from `from` onward or backward
// before it, until a match; the match, the bytes fed and where the next
// piece would begin.
struct Fed {
  std::optional<std::uint64_t> match;
  std::uint64_t scanned;
  std::uint64_t position;
};
// Restarts the searcher itself, so one searcher can serve many calls in either direction.
Fed FeedInPieces(StreamSearcher& searcher, std::string_view data, std::size_t from,
                 std::size_t piece, bool forward) {
  std::optional<std::uint64_t> match;
  if (forward) {
    searcher.StartForward(from);
    // The `!match` test is needed as well as the end test: Feed asserts that nothing has been
    // found since the last start.
    for (std::size_t at = from; at < data.size() && !match; at += piece) {
      match = searcher.Feed(Span(data.substr(at, piece)));
    }
  } else {
    searcher.StartBackward(from);
    for (std::size_t end = from; end > 0 && !match;) {
      // The last piece backward may be short. From 10 in pieces of 7 they are bytes 3 to 9, then 0
      // to 2; without the test, 3 - 7 would wrap around.
      const std::size_t start = end > piece ? end - piece : 0;
      match = searcher.Feed(Span(data.substr(start, end - start)));
      end = start;
    }
  }
  return {match, searcher.scanned(), searcher.position()};
}

TEST(TextSearchTest, MatchesAcrossPiecesAreFoundWhereverThePiecesEnd) {
  std::mt19937 random(21);
  for (int round = 0; round < 400; ++round) {
    const RandomCase c = MakeRandomCase(random);
    // One searcher runs all the piece sizes in both directions, so this also checks that a start
    // clears the carry and the found flag that the search before it left.
    StreamSearcher searcher(c.pattern);
    // The + 1 lets `from` be the very end, where the forward search is fed nothing.
    const std::size_t from = c.data.empty() ? 0 : random() % (c.data.size() + 1);
    const std::string_view after = std::string_view(c.data).substr(from);
    const std::string_view before = std::string_view(c.data).substr(0, from);
    // The data is cut at `from` before the model scans it, so a match that straddles `from` counts
    // in neither direction.
    std::optional<std::uint64_t> first = NaiveFind(c.pattern, after, false);
    // The model counted from the start of `after`, while the searcher reports offsets in the whole
    // data. `before` starts at 0 and needs no shift.
    if (first) *first += from;
    const std::optional<std::uint64_t> last = NaiveFind(c.pattern, before, true);
    // Pieces shorter than the pattern make the carry build up over several feeds. 4096 exceeds the
    // longest data, so there a single piece holds everything.
    for (std::size_t piece : {1, 2, 3, 5, 7, 64, 4096}) {
      SCOPED_TRACE(Describe(c.pattern) + " in " + c.data + " from " + std::to_string(from) +
                   " in pieces of " + std::to_string(piece));
      const Fed forward = FeedInPieces(searcher, c.data, from, piece, true);
      ASSERT_EQ(forward.match, first);
      // Only a search without a match must have been fed everything; after a match, the bytes fed
      // depend on the piece size.
      if (!first) {
        EXPECT_EQ(forward.scanned, after.size());
        EXPECT_EQ(forward.position, c.data.size());
      }
      const Fed backward = FeedInPieces(searcher, c.data, from, piece, false);
      ASSERT_EQ(backward.match, last);
      if (!last) {
        EXPECT_EQ(backward.scanned, from);
        EXPECT_EQ(backward.position, 0u);
      }
    }
  }
}

// A hex pattern across the seam of two large pieces, and a text near the
// end of much data, as the viewer meets them.
TEST(TextSearchTest, FindsAcrossLargePiecesAndNearTheEnd) {
  std::string data(1 << 20, 'x');
  // The four bytes take places 65534 to 65537, so a cut at 65536 leaves two on each side. The
  // length is passed because the literal begins with a zero byte, which would otherwise end it.
  data.replace(65534, 4, "\x00\x1A\xFF\x00", 4);
  data.replace(data.size() - 10, 6, "NEEDLE");
  const SearchRequest hex = ParseSearchText("0x001AFF00", Charset::kCp852);
  const SearchRequest text = ParseSearchText("needle", Charset::kUtf8);
  StreamSearcher searcher(hex.pattern);
  EXPECT_EQ(FeedInPieces(searcher, data, 0, 65536, true).match, 65534u);
  // The data is 16 pieces of 65536 bytes long, so cutting from the end puts a cut at 65536 again
  // and the match still spans two pieces.
  EXPECT_EQ(FeedInPieces(searcher, data, data.size(), 65536, false).match, 65534u);
  // Starts one byte after the match begins, so the match no longer lies wholly in what is fed.
  EXPECT_EQ(FeedInPieces(searcher, data, 65535, 65536, true).match, std::nullopt);
  StreamSearcher needle(text.pattern);
  EXPECT_EQ(FeedInPieces(needle, data, 100, 65536, true).match, data.size() - 10);
  // The word's last byte is at size - 5, and a backward search stops short of its limit, so only
  // "NEEDL" is fed.
  EXPECT_EQ(FeedInPieces(needle, data, data.size() - 5, 4096, false).match, std::nullopt);
}

}  // namespace
}  // namespace fhk

#include "lister/core/help_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// At any width every text ends inside the window and comes whole, in order,
// with each key's column once, beside its text's first line or above it.
TEST(HelpLayoutTest, TextsFitTheWindowAndComeWhole) {
  for (int width : {132, 80, 60, 53, 52, 40, 20, 8}) {
    SCOPED_TRACE(width);
    const std::vector<HelpLine> lines = HelpLines(kHelpRows, width);
    for (const HelpLine& line : lines) {
      EXPECT_LE(line.text_column + static_cast<int>(line.what.size()) - 1, width) << line.what;
    }
    std::size_t at = 0;
    for (const HelpRow& row : kHelpRows) {
      ASSERT_LT(at, lines.size());
      EXPECT_EQ(lines[at].keys, row.keys);
      // Narrow: the keys alone, then the text below them.
      if (lines[at].what.empty() && !row.what.empty()) ++at;
      // The text's lines, as many as its letters take.
      const std::string letters = WithoutSpaces(row.what);
      std::string joined;
      do {
        EXPECT_TRUE(joined.empty() || lines[at].keys.empty());
        joined += WithoutSpaces(lines[at].what);
        ++at;
      } while (joined.size() < letters.size() && at < lines.size());
      EXPECT_EQ(joined, letters);
    }
    EXPECT_EQ(at, lines.size());
  }
}

TEST(HelpLayoutTest, WrapsAtSpacesAndCutsOnlyAWordLongerThanTheRoom) {
  const std::string long_keys(kHelpKeysWidth - 1, 'k');
  const HelpRow rows[] = {{"k", "aa bb cc"}, {"", "abcdefghij"}, {long_keys, "dd"}};
  // Keys at 3, texts at 29: from 53 columns, each text beside its keys,
  // but for keys that would leave less than two cells before it.
  const std::vector<HelpLine> wide = HelpLines(rows, 53);
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_EQ(wide[0].text_column, kHelpKeysColumn + kHelpKeysWidth);
  EXPECT_EQ(wide[0].what, "aa bb cc");
  EXPECT_EQ(wide[2].keys, long_keys);
  EXPECT_EQ(wide[2].what, "");
  EXPECT_EQ(wide[3].keys, "");
  EXPECT_EQ(wide[3].what, "dd");
  EXPECT_EQ(wide[3].text_column, kHelpKeysColumn + kHelpKeysWidth);
  // Below 53 columns each text goes under its keys, from column 5: at 9
  // columns a room of 5.
  const std::vector<HelpLine> narrow = HelpLines(rows, 9);
  std::vector<std::string_view> texts;
  texts.reserve(narrow.size());
  for (const HelpLine& line : narrow) texts.push_back(line.what);
  EXPECT_EQ(texts, (std::vector<std::string_view>{"", "aa bb", "cc", "abcde", "fghij", "", "dd"}));
  EXPECT_EQ(narrow[0].keys, "k");
  EXPECT_EQ(narrow[1].text_column, 5);
}

}  // namespace
}  // namespace fhk

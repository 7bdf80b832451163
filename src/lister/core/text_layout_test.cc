#include "lister/core/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fhk {
namespace {

std::vector<TextCell> Cells(std::string_view row, bool record = false,
                            Charset charset = Charset::kCp852) {
  std::vector<TextCell> cells;
  LayOutTextRow({reinterpret_cast<const std::uint8_t*>(row.data()), row.size()}, charset, record,
                cells);
  return cells;
}

// The cells as text, and the byte of each cell as a digit.
std::string Text(const std::vector<TextCell>& cells) {
  std::string text;
  for (const TextCell& c : cells) text += static_cast<char>(c.cell);
  return text;
}
std::string Bytes(const std::vector<TextCell>& cells) {
  std::string bytes;
  for (const TextCell& c : cells) bytes += static_cast<char>('0' + c.byte % 10);
  return bytes;
}

TEST(TextLayoutTest, ALineShowsAsTheTextViewShowsIt) {
  const struct {
    std::string_view row;
    bool record;
    std::string_view text, bytes;
  } cases[] = {
      {"ab\tc\r\n", false, "ab      c", "012222223"},
      {"ab\r\n", false, "ab", "01"},
      {"a\rb\n", false, "a\rb", "012"},  // a lone CR is a control byte's graphic
      {"", false, "", ""},
      // A record shows every byte: tab, CR and line feed as graphics.
      {"a\tb\r\n", true, "a\tb\r\n", "01234"},
      // UTF-8's é takes one cell under its first byte.
      {"\xC3\xA9x", false, "\x82x", "02"},
  };
  for (const auto& c : cases) {
    const std::vector<TextCell> cells =
        Cells(c.row, c.record, c.row.starts_with("\xC3") ? Charset::kUtf8 : Charset::kCp852);
    EXPECT_EQ(Text(cells), c.text) << c.row;
    EXPECT_EQ(Bytes(cells), c.bytes) << c.row;
  }
}

TEST(TextLayoutTest, RowsWrapIntoLinesOfTheWindowsWidth) {
  const struct {
    std::size_t cells;
    int columns;
    std::uint64_t lines;
  } cases[] = {{0, 80, 1},  {1, 80, 1},   {79, 80, 1},  {80, 80, 1},
               {81, 80, 2}, {160, 80, 2}, {161, 80, 3}, {4096 * 8, 1, 4096 * 8}};
  for (const auto& c : cases) EXPECT_EQ(WrappedLines(c.cells, c.columns), c.lines) << c.cells;

  // 20 letters, a tab to column 24, 3 letters, at 8 columns: lines start at
  // bytes 0, 8, 16 and 20 (the tab's spaces, then "xyz").
  const std::string row = "abcdefghijklmnopqrst\txyz\n";
  const std::vector<TextCell> cells = Cells(row);
  ASSERT_EQ(cells.size(), 27u);
  EXPECT_EQ(WrappedLines(cells.size(), 8), 4u);
  const std::size_t first_bytes[] = {0, 8, 16, 21, row.size()};
  for (std::uint64_t line = 0; line < 5; ++line) {
    EXPECT_EQ(FirstByteOfLine(cells, row.size(), line, 8), first_bytes[line]) << line;
  }
  const struct {
    std::size_t byte;
    std::uint64_t line;
  } lines_of[] = {{0, 0}, {7, 0}, {8, 1}, {19, 2}, {20, 2}, {21, 3}, {23, 3}, {24, 3}, {99, 3}};
  for (const auto& c : lines_of) EXPECT_EQ(LineOfByte(cells, c.byte, 8), c.line) << c.byte;
}

}  // namespace
}  // namespace fhk

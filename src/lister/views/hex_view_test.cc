#include "lister/views/hex_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lister/file/fhk_index.h"
#include "lister/file/test_files.h"

namespace fhk {
namespace {

constexpr int kBody = 23;  // the body of an 80 x 25 screen
constexpr std::uint64_t kMiB = 1 << 20;

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string TenLines() {
  std::string s;
  for (int i = 1; i <= 10; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// The hex view of a RunFile read whole, `columns` wide.
struct HexOfRun {
  HexOfRun(const std::string& before, std::uint8_t byte, std::uint64_t length,
           const std::string& after, int width = 80)
      : file(before, byte, length, after),
        index(file),
        view(index),
        size(before.size() + length + after.size()),
        columns(width) {
    while (!index.complete() && index.status() == ReadStatus::kOk)
      index.Scan(std::uint64_t{1} << 26);
    view.SetWidth(columns);
  }
  std::uint64_t LastRow() const {
    const auto row_bytes = static_cast<std::uint64_t>(view.bytes_per_row());
    return (size + row_bytes - 1) / row_bytes - 1;
  }
  // The screen's lines from `top`, trimmed.
  std::vector<std::string> Lines(ListView::Place top, int count = kBody) {
    Frame frame(columns, count, 0);
    view.Draw(top, 0, frame, 1, count);
    std::vector<std::string> lines;
    for (int row = 1; row <= count; ++row) lines.push_back(Trimmed(frame.RowText(row)));
    return lines;
  }
  // Row `row` as it shows on its own: its offset and bytes.
  std::string RowAlone(std::uint64_t row) {
    const bool squeeze = view.squeeze();
    view.SetSqueeze(false);
    std::string line = Lines({row, 0}, 1)[0];
    view.SetSqueeze(squeeze);
    return line;
  }

  RunFile file;
  FhkIndex index;
  HexView view;
  std::uint64_t size;
  int columns;
};

// The viewer's End puts the top a screenful of lines up from the last row,
// and its Down stops where the last row is on the last line: both must
// come to a full screen that ends with the data's last row, whatever run
// of equal bytes lies before it, with squeezing on or off.
TEST(HexViewTest, AScreenfulUpFromTheLastRowEndsWithItAndDownFromTheTopReachesIt) {
  const struct {
    const char* name;
    std::string before;
    std::uint8_t byte;
    std::uint64_t length;
    std::string after;
    bool squeeze;
    int columns;
  } cases[] = {
      {"1 MiB of zeros", "head", 0, kMiB, TenLines(), true, 80},
      {"1 MiB + 100", "head", 0, kMiB + 100, TenLines(), true, 80},
      {"1 MiB + 100, rows of 24", "head", 0, kMiB + 100, TenLines(), true, 120},
      {"100 MiB", "head", 0, 100 * kMiB, TenLines(), true, 80},
      {"100 MiB unsqueezed", "head", 0, 100 * kMiB, TenLines(), false, 80},
      {"a run that ends the data", "head", 'x', 3 * kMiB + 5, "", true, 80},
      {"900 KiB", "head", 0, 900 * 1024, TenLines(), true, 80},
      {"5 GiB of zeros", "head", 0, 5 * 1024 * kMiB, TenLines(), true, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HexOfRun hex(c.before, c.byte, c.length, c.after, c.columns);
    ASSERT_TRUE(hex.index.complete());
    hex.view.SetSqueeze(c.squeeze);
    const std::uint64_t last = hex.LastRow();
    const std::string last_alone = hex.RowAlone(last);

    // Down from the top, as many lines as there are, to the last row, and
    // the same number of lines back up.
    ListView::Place place;
    const std::uint64_t lines = hex.view.Down(place, ~std::uint64_t{0});
    EXPECT_EQ(place.row, last);
    EXPECT_EQ(hex.view.Up(place, lines), lines);
    EXPECT_EQ(place.row, 0u);

    // A screenful up from the last row: the data's last lines fill the
    // screen, the last row on the last line, and no line is left below it.
    const std::uint64_t shown = std::min<std::uint64_t>(lines + 1, kBody);
    ListView::Place top = hex.view.LastLine();
    ASSERT_EQ(top.row, last);
    EXPECT_EQ(hex.view.Up(top, kBody - 1), shown - 1);
    const std::vector<std::string> end = hex.Lines(top);
    EXPECT_EQ(end[shown - 1], last_alone);
    EXPECT_EQ(hex.view.shown().end, hex.size);  // 100 %
    ListView::Place bottom = top;
    EXPECT_EQ(hex.view.Down(bottom, kBody), shown - 1);
    EXPECT_EQ(bottom.row, last);
  }
}

// Down moves by one line of the screen, whichever row is at the top: the
// screen from the new top is the old one moved up a line (its top line, a
// `*` before, now shows the last row it stood for). Up goes back through
// the same places.
TEST(HexViewTest, DownScrollsTheScreenByALineAndUpUndoesIt) {
  // Runs across rows that show again after a reach, one that starts in a
  // row's middle, and a short one.
  std::string after = "tail";
  after += std::string(40, 'z') + TenLines();
  for (int columns : {80, 120}) {
    SCOPED_TRACE(columns);
    HexOfRun hex("ABCDEFGHIJKLMNOPQRS", 0, 3 * kMiB + 7, after, columns);
    std::vector<ListView::Place> places = {{}};
    for (ListView::Place p; hex.view.Down(p, 1) == 1;) places.push_back(p);
    ASSERT_EQ(places.back().row, hex.LastRow());
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
      const std::vector<std::string> screen = hex.Lines(places[i]);
      const std::vector<std::string> next = hex.Lines(places[i + 1]);
      EXPECT_EQ(next[0], hex.RowAlone(places[i + 1].row)) << i;
      EXPECT_EQ(std::vector(next.begin() + 1, next.end() - 1),
                std::vector(screen.begin() + 2, screen.end()))
          << i;
    }
    for (std::size_t i = places.size() - 1; i > 0; --i) {
      ListView::Place p = places[i];
      ASSERT_EQ(hex.view.Up(p, 1), 1u);
      EXPECT_EQ(p, places[i - 1]) << i;
    }
    ListView::Place top;
    EXPECT_EQ(hex.view.Up(top, 1), 0u);
  }
}

}  // namespace
}  // namespace fhk

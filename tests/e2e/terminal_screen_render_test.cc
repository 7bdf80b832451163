// TerminalScreen's frames as a terminal shows them: random cell writes,
// fills and scrolls against a plain model of the cells, every frame fed to
// the terminal emulator and the screen compared cell by cell.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "console/terminal_screen.h"
#include "terminal_harness.h"

namespace fhk {
namespace {

using e2e::Colour;
using e2e::VirtualScreen;

// Swaps bits 0 and 2 and keeps bit 1, turning PC colour order into ANSI order: 1 becomes 4, 6
// becomes 3. Callers mask off the bright bit first and add it back afterwards.
int AnsiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

struct ModelCell {
  std::uint8_t byte = 0;
  std::uint8_t attribute = 0;
  // Stays false until a Put reaches the cell or a scroll copies a known cell into it.
  bool known = false;
};

class Model {
 public:
  Model(int width, int height) : width_(width), height_(height), cells_(width * height) {}
  // Columns and rows count from 1 and cells are stored row by row, so at width 80 At(1, 2) is
  // index 80. Nothing checks the range.
  ModelCell& At(int c, int r) { return cells_[(r - 1) * width_ + (c - 1)]; }
  void Put(int c, int r, std::uint8_t b, std::uint8_t a) { At(c, r) = {b, a, true}; }
  // Copies from the top row down, so each row is read before it is overwritten. The known flag
  // travels with its cell, and a one-row rectangle is simply blanked.
  void ScrollUp(CellRect rect, std::uint8_t fill) {
    for (int r = rect.top; r < rect.bottom; ++r) {
      for (int c = rect.left; c <= rect.right; ++c) At(c, r) = At(c, r + 1);
    }
    for (int c = rect.left; c <= rect.right; ++c) Put(c, rect.bottom, ' ', fill);
  }

 private:
  int width_, height_;
  std::vector<ModelCell> cells_;
};

void ExpectSameScreen(Model& model, const VirtualScreen& screen, int width, int height, int step) {
  for (int r = 1; r <= height; ++r) {
    for (int c = 1; c <= width; ++c) {
      const ModelCell& m = model.At(c, r);
      // The model makes no claim about a cell never drawn, so whatever the terminal shows there is
      // accepted.
      if (!m.known) continue;
      e2e::ScreenCell cell = screen.Cell(c, r);
      std::string glyph;
      AppendUtf8(glyph, Cp852Glyph(m.byte));
      int fg = m.attribute & 15;
      int bg = m.attribute >> 4;
      ASSERT_EQ(cell.text, glyph) << "step " << step << " cell " << c << "," << r << " byte " << int{m.byte};
      // The low four bits are the foreground, the high four the background. Attribute 0x1E gives
      // foreground 14, expected as 3 + 8 = 11, and background 1, expected as 4.
      ASSERT_EQ(cell.fg, Colour::Indexed(AnsiIndex(fg & 7) + (fg & 8))) << "step " << step << " " << c << "," << r;
      ASSERT_EQ(cell.bg, Colour::Indexed(AnsiIndex(bg & 7) + (bg & 8))) << "step " << step << " " << c << "," << r;
    }
  }
}

TEST(TerminalScreenRenderTest, RandomUpdatesShowAsTheModelSays) {
  // The 1x1 screen makes every position a corner and every scroll a plain blanking.
  for (int size : {0, 1, 2}) {
    const int width = size == 0 ? 80 : size == 1 ? 17 : 1;
    const int height = size == 0 ? 25 : size == 1 ? 9 : 1;
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TerminalScreen screen(MakeGlyphTable(true), width, height);
    VirtualScreen terminal(width, height);
    Model model(width, height);
    // A fixed seed for each size makes a failing step number repeatable from run to run.
    std::mt19937 random(1234u + static_cast<unsigned>(size));
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    for (int step = 0; step < 400; ++step) {
      auto byte = static_cast<std::uint8_t>(pick(0, 255));
      auto attribute = static_cast<std::uint8_t>(pick(0, 255));
      switch (pick(0, 5)) {
        case 0: case 1: {
          int c = pick(1, width), r = pick(1, height);
          screen.Put(c, r, byte, attribute);
          model.Put(c, r, byte, attribute);
          break;
        }
        case 2: {
          int r = pick(1, height), left = pick(1, width), right = pick(left, width);
          screen.Fill(r, left, right, byte, attribute);
          for (int c = left; c <= right; ++c) model.Put(c, r, byte, attribute);
          break;
        }
        case 3: case 4: {
          CellRect rect;
          rect.top = pick(1, height);
          rect.bottom = pick(rect.top, height);
          // About half the scrolls are forced to full width, which random edges would seldom give
          // on a wide screen.
          bool full = pick(0, 1) == 0;
          rect.left = full ? 1 : pick(1, width);
          rect.right = full ? width : pick(rect.left, width);
          screen.ScrollUp(rect, attribute);
          model.ScrollUp(rect, attribute);
          break;
        }
        default:
          screen.SetCursor({pick(1, width), pick(1, height)});
          break;
      }
      // Frames come after about one step in three, so one frame often has to carry several updates
      // at once.
      if (pick(0, 2) == 0) {
        std::string frame;
        // Even when no frame is produced the comparison runs, so the terminal must already match
        // the model.
        if (screen.BuildFrame(frame)) terminal.Feed(frame);
        ExpectSameScreen(model, terminal, width, height, step);
        // A failed ASSERT in the helper leaves only the helper; this ends the test too.
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_TRUE(terminal.cursor_visible());
        EXPECT_EQ(terminal.cursor_column(), screen.cursor().column);
        EXPECT_EQ(terminal.cursor_row(), screen.cursor().row);
      }
    }
  }
}

}  // namespace
}  // namespace fhk

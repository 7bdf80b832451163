// TerminalScreen's frames as a terminal shows them: random cell writes,
// fills, scrolls and terminal resizes against a plain model of the buffer,
// every frame fed to the terminal emulator and its whole screen compared
// cell by cell with the view of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/code_page.h"
#include "common/utf8.h"
#include "terminal_harness_posix.h"
#include "terminal_protocol/terminal_screen.h"

namespace fhk {
namespace {

using e2e::Colour;
using e2e::VirtualScreen;

int AnsiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

struct ModelCell {
  std::uint8_t byte = 0;
  std::uint8_t attribute = 0;
  bool known = false;
};

class Model {
 public:
  Model(int width, int height) : width_(width), height_(height), cells_(width * height) {}
  ModelCell& At(int c, int r) { return cells_[(r - 1) * width_ + (c - 1)]; }
  void Put(int c, int r, std::uint8_t b, std::uint8_t a) { At(c, r) = {b, a, true}; }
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

// Every cell of the terminal: a known buffer cell in view shows its glyph
// and colours; anything else is blank in the terminal's own colours.
void ExpectTheView(Model& model, const TerminalScreen& screen, const VirtualScreen& terminal,
                   int step) {
  const int top = screen.view_top();
  for (int r = 1; r <= terminal.rows(); ++r) {
    for (int c = 1; c <= terminal.columns(); ++c) {
      const int buffer_row = r + top - 1;
      const bool in_buffer = c <= screen.width() && buffer_row <= screen.height();
      const ModelCell m = in_buffer ? model.At(c, buffer_row) : ModelCell{};
      e2e::ScreenCell cell = terminal.Cell(c, r);
      std::string glyph = " ";
      Colour fg = Colour::Default(), bg = Colour::Default();
      if (m.known) {
        glyph.clear();
        AppendUtf8(glyph, Cp852Glyph(m.byte));
        int f = m.attribute & 15;
        int b = m.attribute >> 4;
        fg = Colour::Indexed(AnsiIndex(f & 7) + (f & 8));
        bg = Colour::Indexed(AnsiIndex(b & 7) + (b & 8));
      }
      ASSERT_EQ(cell.text, glyph) << "step " << step << " cell " << c << "," << r << " byte "
                                  << int{m.byte};
      ASSERT_EQ(cell.fg, fg) << "step " << step << " " << c << "," << r;
      ASSERT_EQ(cell.bg, bg) << "step " << step << " " << c << "," << r;
    }
  }
}

TEST(TerminalScreenRenderTest, RandomUpdatesAndResizesShowAsTheModelSays) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{80, 25}, Size{17, 9}, Size{1, 1}}) {
    const int width = size.width;
    const int height = size.height;
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TerminalScreen screen(MakeGlyphTable(true), width, height);
    VirtualScreen terminal(width, height);
    Model model(width, height);
    std::mt19937 random(1234u + static_cast<unsigned>(width));
    auto pick = [&random](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(random);
    };

    bool resized = false;  // since the last frame
    for (int step = 0; step < 600; ++step) {
      auto byte = static_cast<std::uint8_t>(pick(0, 255));
      auto attribute = static_cast<std::uint8_t>(pick(0, 255));
      switch (pick(0, 6)) {
        case 0:
        case 1: {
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
        case 3:
        case 4: {
          CellRect rect;
          rect.top = pick(1, height);
          rect.bottom = pick(rect.top, height);
          bool full = pick(0, 1) == 0;
          rect.left = full ? 1 : pick(1, width);
          rect.right = full ? width : pick(rect.left, width);
          screen.ScrollUp(rect, attribute);
          model.ScrollUp(rect, attribute);
          break;
        }
        case 5:
          screen.SetCursor({pick(1, width), pick(1, height)});
          break;
        default:
          if (pick(0, 3) == 0) {
            // The terminal changes size and, as some do, keeps stale text
            // and colours wherever it likes.
            int columns = pick(1, width + 12);
            int rows = pick(1, height + 6);
            terminal.Resize(columns, rows);
            terminal.Feed("\x1b[41;33m\x1b[" + std::to_string(pick(1, rows)) + ";1Hstale text");
            screen.SetTerminalSize(columns, rows);
            resized = true;
          }
          break;
      }
      if (pick(0, 2) == 0) {
        std::string frame;
        if (screen.BuildFrame(frame)) terminal.Feed(frame);
        if (!screen.HasContent()) continue;  // nothing drawn yet: the terminal is the user's
        ExpectTheView(model, screen, terminal, step);
        if (::testing::Test::HasFatalFailure()) return;
        // The view shows the cursor's row and never leaves rows unused
        // that the buffer could fill.
        const int top = screen.view_top();
        ASSERT_GE(screen.cursor().row, top);
        ASSERT_LE(screen.cursor().row, top + terminal.rows() - 1);
        ASSERT_LE(top, std::max(1, height - terminal.rows() + 1));
        // After a resize, the view is as near the top-left as the cursor
        // lets it be.
        if (resized) {
          ASSERT_EQ(top, std::max(1, screen.cursor().row - terminal.rows() + 1));
        }
        resized = false;
        EXPECT_TRUE(terminal.cursor_visible());
        EXPECT_EQ(terminal.cursor_column(), std::min(screen.cursor().column, terminal.columns()));
        EXPECT_EQ(terminal.cursor_row(), screen.cursor().row - top + 1);
      }
    }
  }
}

}  // namespace
}  // namespace fhk

// Frame bytes of TerminalScreen. What a terminal makes of them (cells and
// colours) is checked through a terminal emulator in tests/e2e.
#include "terminal_protocol/terminal_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace fhk {
namespace {

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + needle.size())) {
    ++n;
  }
  return n;
}

std::string Frame(TerminalScreen& screen) {
  std::string out;
  screen.BuildFrame(out);
  return out;
}

TEST(TerminalScreenTest, ColourMapping) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  const Case kCases[] = {
      {0x70, "30;47"}, {0x07, "37;40"},  {0x01, "34;40"},  {0x02, "32;40"}, {0x03, "36;40"},
      {0x04, "31;40"}, {0x05, "35;40"},  {0x06, "33;40"},  {0x08, "90;40"}, {0x1F, "97;44"},
      {0x4E, "93;41"}, {0xF0, "30;107"}, {0x9C, "91;104"}, {0x00, "30;40"},
  };
  for (const Case& c : kCases) EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << int{c.attribute};
}

TEST(TerminalScreenTest, TheBufferIsBoundedWhateverSizeTheTerminalReports) {
  struct Case {
    int columns, rows;
    BufferSize buffer;
  };
  const Case kCases[] = {
      {80, 25, {80, 25}},
      {0, 0, {1, 1}},
      {-5, 3, {1, 3}},
      {1, 65535, {1, kMaxBufferSide}},
      {65535, 1, {kMaxBufferSide, 1}},
      {65535, 65535, {kMaxBufferSide, kMaxBufferCells / kMaxBufferSide}},
      {4096, 256, {4096, 256}},
      {4096, 257, {4096, 256}},
      {1024, 1025, {1024, 1024}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    EXPECT_EQ(BoundedBufferSize(c.columns, c.rows), c.buffer);
  }
  // The shadow takes the bound, at start and on a resize, and a terminal
  // larger than it shows its top-left part.
  TerminalScreen screen(MakeGlyphTable(true), 65535, 65535);
  EXPECT_EQ(screen.width(), kMaxBufferSide);
  EXPECT_EQ(screen.height(), kMaxBufferCells / kMaxBufferSide);
  screen.Resize(2, 65535);
  EXPECT_EQ(screen.width(), 2);
  EXPECT_EQ(screen.height(), kMaxBufferSide);
  screen.Put(2, kMaxBufferSide, 'Z', 0x07);
  screen.SetCursor({2, kMaxBufferSide});
  EXPECT_NE(Frame(screen).find('Z'), std::string::npos);
}

TEST(TerminalScreenTest, OneFrameHidesTheCursorAndEndsInTheTerminalsColours) {
  TerminalScreen screen(MakeGlyphTable(true), 80, 25);
  for (int row = 1; row <= 25; ++row) screen.Fill(row, 1, 80, ' ', 0x70);
  screen.SetCursor({32, 1});
  std::string frame = Frame(screen);
  EXPECT_EQ(frame.rfind("\x1b[?25l\x1b[?7l", 0), 0u) << "hidden cursor, no auto-wrap first";
  const std::string tail = "\x1b[0m\x1b[?7h\x1b[1;32H\x1b[?25h";
  ASSERT_GE(frame.size(), tail.size());
  EXPECT_EQ(frame.substr(frame.size() - tail.size()), tail);
  // Colours are set once for 2000 cells of one colour; backgrounds are
  // spaces, never an erase.
  EXPECT_EQ(Count(frame, "\x1b[30;47m"), 1u);
  EXPECT_EQ(Count(frame, " "), 2000u);
  EXPECT_EQ(frame.find("\x1b[K"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[J"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos);
  // A message screen's clearing fits one write of at most 4 KiB.
  EXPECT_LE(frame.size(), 4096u);

  // Nothing changed: no frame at all; the same cells again: none either.
  std::string out;
  EXPECT_FALSE(screen.BuildFrame(out));
  screen.Fill(3, 1, 80, ' ', 0x70);
  EXPECT_FALSE(screen.BuildFrame(out));
  EXPECT_TRUE(out.empty());
  // Only the cursor moved: just the move.
  screen.SetCursor({1, 2});
  EXPECT_EQ(Frame(screen), "\x1b[2;1H");
}

TEST(TerminalScreenTest, AHiddenCursorStaysHiddenUntilShownAgain) {
  TerminalScreen screen(MakeGlyphTable(true), 80, 25);
  screen.ShowCursor(false);
  screen.Fill(1, 1, 80, 'a', 0x70);
  screen.SetCursor({80, 25});
  std::string frame = Frame(screen);
  EXPECT_EQ(frame.rfind("\x1b[?25l", 0), 0u);
  EXPECT_EQ(frame.find("\x1b[?25h"), std::string::npos) << "never shown again";
  // Drawing on, and moving it: still hidden.
  screen.Put(1, 2, 'b', 0x70);
  screen.SetCursor({1, 25});
  frame = Frame(screen);
  EXPECT_NE(frame.find('b'), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(Frame(screen), "");
  // Shown again with nothing else changed: a frame of its own; then hidden
  // again, the same.
  screen.SetCursor({5, 25});
  screen.ShowCursor(true);
  EXPECT_EQ(Frame(screen), "\x1b[25;5H\x1b[?25h");
  EXPECT_EQ(Frame(screen), "");
  screen.ShowCursor(false);
  EXPECT_EQ(Frame(screen), "\x1b[?25l\x1b[25;5H");
}

TEST(TerminalScreenTest, ColoursOnlyWhereTheyChange) {
  TerminalScreen screen(MakeGlyphTable(true), 20, 2);
  screen.Put(1, 1, 'a', 0x70);
  screen.Put(2, 1, 'b', 0x70);
  screen.Put(3, 1, 'c', 0x1F);
  screen.Put(4, 1, 'd', 0x1F);
  screen.Put(5, 1, 'e', 0x70);
  std::string frame = Frame(screen);
  EXPECT_NE(frame.find("\x1b[30;47mab\x1b[97;44mcd\x1b[30;47me"), std::string::npos) << frame;
}

TEST(TerminalScreenTest, NoByteReachesTheTerminalAsAControlByte) {
  TerminalScreen screen(MakeGlyphTable(true), 16, 16);
  for (int b = 0; b < 256; ++b)
    screen.Put(b % 16 + 1, b / 16 + 1, static_cast<std::uint8_t>(b), 0x07);
  std::string frame = Frame(screen);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    auto c = static_cast<unsigned char>(frame[i]);
    if (c == 0x1b) {
      // Only the device's own sequences start with ESC.
      ASSERT_LT(i + 1, frame.size());
      EXPECT_NE(std::string("[78D").find(frame[i + 1]), std::string::npos) << i;
      continue;
    }
    EXPECT_FALSE(c < 0x20 || c == 0x7f) << "control byte " << int{c} << " at " << i;
  }
  // The graphic characters, in UTF-8: ☺ for 1, ← for 27, ⌂ for 127, ó for 0xA2.
  for (const char* glyph : {"☺", "←", "⌂", "ó", "á", "▒"}) {
    EXPECT_NE(frame.find(glyph), std::string::npos) << glyph;
  }
}

TEST(TerminalScreenTest, ScrollsFullWidthWithTheScrollRegionAndNarrowByRedrawing) {
  TerminalScreen screen(MakeGlyphTable(true), 10, 5);
  for (int row = 1; row <= 5; ++row)
    screen.Fill(row, 1, 10, static_cast<std::uint8_t>('0' + row), 0x70);
  Frame(screen);

  screen.ScrollUp({1, 2, 10, 4}, 0x70);
  std::string frame = Frame(screen);
  EXPECT_NE(frame.find("\x1b[2;4r"), std::string::npos) << frame;
  EXPECT_NE(frame.find("\x1b[r"), std::string::npos) << "region reset in the frame";
  EXPECT_EQ(frame.find("\x1b"
                       "7"),
            std::string::npos)
      << "no saved cursor: the alternate screen has it";
  // Only the uncovered row is painted.
  EXPECT_EQ(Count(frame, " "), 10u);
  EXPECT_EQ(frame.find("33"), std::string::npos);

  screen.ScrollUp({3, 1, 6, 5}, 0x70);
  frame = Frame(screen);
  EXPECT_EQ(frame.find('r'), std::string::npos) << "no scroll region for a narrow window";
  // Row 1 takes row 2's cells (4s after the first scroll), and so on.
  EXPECT_NE(frame.find("4444"), std::string::npos) << frame;
}

TEST(TerminalScreenTest, NoFrameWhileNothingIsKnown) {
  TerminalScreen screen(MakeGlyphTable(true), 10, 3);
  std::string out;
  // Start-up: the cursor placed, the terminal resized; nothing is drawn yet.
  screen.SetCursor({5, 2});
  screen.SetTerminalSize(4, 2);
  EXPECT_FALSE(screen.BuildFrame(out));
  screen.Put(2, 2, 'x', 0x70);
  std::string frame = Frame(screen);
  EXPECT_NE(frame.find('x'), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[2J"), std::string::npos) << "only what the program drew";
}

TEST(TerminalScreenTest, ResizeRepaintsTheWholeTerminalFromTheBuffer) {
  TerminalScreen screen(MakeGlyphTable(true), 10, 3);
  screen.Put(2, 2, 'x', 0x70);
  screen.SetCursor({3, 2});
  Frame(screen);
  // Whatever size comes, the buffer stays 10x3 and the frame erases the
  // terminal in its own colours and paints every known cell that shows.
  for (auto [columns, rows] : {std::pair{20, 6}, {1, 1}, {10, 3}, {500, 200}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    screen.SetTerminalSize(columns, rows);
    EXPECT_EQ(screen.width(), 10);
    EXPECT_EQ(screen.height(), 3);
    std::string frame = Frame(screen);
    EXPECT_NE(frame.find("\x1b[0m\x1b[2J"), std::string::npos) << frame;
    EXPECT_EQ(Count(frame, "x"), columns >= 2 && rows >= 2 ? 1u : 0u) << frame;
    // The cursor's row shows: on a 1x1 terminal it is buffer row 2.
    EXPECT_EQ(screen.view_top(), rows == 1 ? 2 : 1);
  }
}

TEST(TerminalScreenTest, TheViewScrollsOnlyAsFarAsTheCursorNeeds) {
  // A 100x30 buffer on terminals of changing sizes; `rows` 0: no resize,
  // only the cursor moves.
  struct Step {
    int columns, rows, cursor_row, top;
  };
  const Step kSteps[] = {
      {80, 25, 2, 1},   {1, 1, 2, 2},  // just the cursor's row
      {80, 25, 2, 1},                  // grown back: the top-left again
      {0, 0, 28, 4},    {80, 10, 28, 19},
      {0, 0, 22, 19},  // still in view: the view stays
      {0, 0, 5, 5},    // above it: just far enough up
      {0, 0, 15, 6},   // below it: just far enough down
      {80, 40, 15, 1},  {80, 12, 15, 4},
      {80, 12, 30, 19},  // the same size again: as little as the cursor needs
  };
  TerminalScreen screen(MakeGlyphTable(true), 100, 30);
  for (int row = 1; row <= 30; ++row) screen.Fill(row, 1, 80, 'a', 0x70);
  Frame(screen);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows) + " cursor row " +
                 std::to_string(step.cursor_row));
    if (step.rows > 0) screen.SetTerminalSize(step.columns, step.rows);
    screen.SetCursor({1, step.cursor_row});
    std::string frame = Frame(screen);
    EXPECT_EQ(screen.view_top(), step.top);
    // The cursor is placed on its row as the terminal shows it.
    EXPECT_NE(frame.find("\x1b[" + std::to_string(step.cursor_row - step.top + 1) + ";1H"),
              std::string::npos)
        << frame;
  }
}

TEST(TerminalScreenTest, ResizeTakesTheNewSizeAndSendsNothingUntilTheProgramDraws) {
  for (auto [width, height] : {std::pair{20, 6}, {4, 2}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TerminalScreen screen(MakeGlyphTable(true), 10, 3);
    screen.Fill(3, 1, 10, 'x', 0x70);
    screen.SetCursor({10, 3});
    Frame(screen);
    screen.Resize(width, height);
    EXPECT_EQ(screen.width(), width);
    EXPECT_EQ(screen.height(), height);
    EXPECT_EQ(screen.cursor(), (CellPos{std::min(10, width), std::min(3, height)}));
    // No frame of old cells, blank or stale, before the program's own: not
    // even after another resize to the same size.
    std::string out;
    screen.SetTerminalSize(width, height);
    EXPECT_FALSE(screen.BuildFrame(out));
    EXPECT_TRUE(out.empty()) << out;
    // The program's frame erases what the terminal kept, then draws its
    // cells: the bottom-right one is inside the new buffer.
    screen.Put(width, height, 'y', 0x70);
    std::string frame = Frame(screen);
    EXPECT_NE(frame.find("\x1b[0m\x1b[2J"), std::string::npos) << frame;
    EXPECT_NE(frame.find("\x1b[" + std::to_string(height) + ";" + std::to_string(width) +
                         "H\x1b[30;47my"),
              std::string::npos)
        << frame;
    EXPECT_EQ(Count(frame, "x"), 0u) << frame;
    EXPECT_EQ(screen.view_top(), 1);
  }
}

TEST(TerminalScreenTest, UnknownCellsScrolledOverKnownOnesShowBlank) {
  TerminalScreen screen(MakeGlyphTable(true), 10, 3);
  screen.Fill(1, 1, 4, 'a', 0x70);
  Frame(screen);
  // Row 2 was never written: its cells move up over the 'a's.
  screen.ScrollUp({1, 1, 4, 2}, 0x1F);
  std::string frame = Frame(screen);
  // Spaces in the terminal's own colours (no SGR before them), then the
  // new bottom row in its fill colour.
  EXPECT_NE(frame.find("\x1b[?7l\x1b[1;1H    \x1b[2;1H\x1b[97;44m    "), std::string::npos)
      << frame;
}

TEST(TerminalScreenTest, CursorIsPlacedAgainAfterAmbiguousWidthGlyphs) {
  TerminalScreen screen(MakeGlyphTable(true), 10, 1);
  screen.Put(1, 1, 0xB0, 0x07);  // ░, one cell or two depending on the terminal
  screen.Put(2, 1, 'a', 0x07);
  screen.Put(3, 1, 'b', 0x07);
  std::string frame = Frame(screen);
  EXPECT_NE(frame.find("░\x1b[1;2Hab"), std::string::npos) << frame;
}

}  // namespace
}  // namespace fhk

// The console writer and the window, colour and clearing operations on the
// memory device.
#include "console/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/memory_device.h"

namespace fhk {
namespace {

using Cell = MemoryDevice::Cell;

// Byte and attribute both differ from what the tests write, so a cell wrongly touched shows up in
// either one.
constexpr Cell kMark{'.', 0x1E};  // what the buffer held before: must survive

// The whole attribute, through the two colour operations.
void SetTextAttribute(std::uint8_t attribute) {
  // Bit 7 travels with the foreground and the background operation replaces only bits 4 to 6: 0xAF
  // is set as foreground 0x8F, then background 0x0A, of which 2 is used.
  SetForeground(attribute & 0x8F);
  SetBackground(static_cast<std::uint8_t>(attribute >> 4));
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_EQ(TextAttribute(), attribute);
}

// Gives each test a fresh 100 by 30 buffer full of marks and a console started on it. Tests that
// need another size or start state make their own device and call StartConsole again.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_.Fill(kMark.byte, kMark.attribute);
    device_.SetAttributes(0x07);
    // Comes after SetAttributes because the console takes its attribute from the device at start.
    StartConsole(device_);
  }
  MemoryDevice device_{100, 30};
};

TEST_F(ConsoleTest, StartTakesAttributeAndVisibleWindow) {
  MemoryDevice device(100, 300, 0x9A);
  // The visible part is rows 201 to 230 of 300, so a window taken from the whole buffer would fail
  // below.
  device.SetVisibleWindow({1, 201, 100, 230});
  StartConsole(device);
  EXPECT_EQ(TextAttribute(), 0x9A);
  EXPECT_EQ(ConsoleWindow(), (CellRect{1, 201, 100, 230}));
}

TEST_F(ConsoleTest, ConsoleThatCantBeQueriedReadsAs80x25) {
  MemoryDevice device(100, 30, 0x1F);
  device.SetQueryFails(true);
  device.SetCursor({5, 5});
  StartConsole(device);
  EXPECT_EQ(TextAttribute(), 0);
  EXPECT_EQ(ConsoleWindow(), (CellRect{1, 1, 1, 1}));
  SetWindow(1, 1, 81, 25);  // wider than the assumed buffer
  EXPECT_EQ(ConsoleWindow(), (CellRect{1, 1, 1, 1}));
  // Exactly the assumed 80 by 25, so it is taken.
  SetWindow(1, 1, 80, 25);
  EXPECT_EQ(ConsoleWindow(), (CellRect{1, 1, 80, 25}));
  // The cursor reads as 1,1 at every write.
  WriteText("ab", 0);
  WriteText("c", 0);
  // "ab" fills columns 1 and 2, then "c" starts at column 1 again and replaces the "a"; the
  // device's own cursor at 5,5 plays no part.
  EXPECT_EQ(device.RowText(1, 1, 2), "cb");
}

TEST_F(ConsoleTest, SetWindowFitsTheBufferReadAfresh) {
  struct Case {
    int left, top, right, bottom;
    bool taken;
  } cases[] = {
      {1, 1, 100, 30, true}, {5, 6, 5, 6, true},    {1, 1, 101, 30, false}, {1, 1, 100, 31, false},
      {6, 1, 5, 30, false},  {1, 7, 100, 6, false}, {0, 1, 10, 10, false},  {1, 0, 10, 10, false},
  };
  for (const Case& c : cases) {
    // A known window to fall back on, so a refused call can be told from a taken one. The cursor
    // is set after it, because a window that is taken moves the cursor to its top left cell.
    SetWindow(2, 3, 4, 5);
    device_.SetCursor({9, 9});
    SetWindow(static_cast<std::uint8_t>(c.left), static_cast<std::uint8_t>(c.top),
              static_cast<std::uint8_t>(c.right), static_cast<std::uint8_t>(c.bottom));
    CellRect expected = c.taken ? CellRect{c.left, c.top, c.right, c.bottom} : CellRect{2, 3, 4, 5};
    EXPECT_EQ(ConsoleWindow(), expected)
        << c.left << ',' << c.top << ',' << c.right << ',' << c.bottom;
    EXPECT_EQ(device_.cursor(), (c.taken ? CellPos{c.left, c.top} : CellPos{9, 9}));
  }
  // The buffer's size is read at each call.
  device_.Resize(60, 20);
  // The last case above was refused, so the window is still 2,3,4,5; a taken case at the end of
  // the table would change what is expected here.
  SetWindow(1, 1, 80, 25);
  EXPECT_EQ(ConsoleWindow(), (CellRect{2, 3, 4, 5}));
  device_.Resize(80, 25);
  SetWindow(1, 1, 80, 25);
  EXPECT_EQ(ConsoleWindow(), (CellRect{1, 1, 80, 25}));
}

// A background colour counts by its low three bits and leaves bit 7 alone: 0x12 over 0x8F gives
// 0xAF. A foreground colour replaces bits 0 to 3 and bit 7: 0x05 over 0xF0 gives 0x75.
TEST_F(ConsoleTest, ColoursSetTheirOwnBits) {
  struct Case {
    std::uint8_t before;
    bool background;
    std::uint8_t colour, after;
  } cases[] = {
      {0x00, true, 15, 0x70},    {0x8F, true, 0x12, 0xAF},  {0xFF, true, 0, 0x8F},
      {0x00, false, 0x8F, 0x8F}, {0xF0, false, 0x05, 0x75}, {0x7A, false, 0x70, 0x70},
  };
  for (const Case& c : cases) {
    SetTextAttribute(c.before);
    if (c.background) {
      SetBackground(c.colour);
    } else {
      SetForeground(c.colour);
    }
    EXPECT_EQ(TextAttribute(), c.after)
        << int{c.before} << ' ' << c.background << ' ' << int{c.colour};
  }
}

TEST_F(ConsoleTest, ClearWindowTouchesOnlyTheWindow) {
  SetWindow(3, 2, 6, 4);
  SetTextAttribute(0x4E);
  int presents = device_.present_count();
  ClearWindow();
  EXPECT_EQ(device_.present_count() - presents, 1);
  EXPECT_EQ(device_.cursor(), (CellPos{3, 2}));
  // The area checked reaches past the window on all four sides, so a clear that runs one cell too
  // far is caught.
  for (int row = 1; row <= 5; ++row) {
    for (int column = 1; column <= 8; ++column) {
      bool inside = row >= 2 && row <= 4 && column >= 3 && column <= 6;
      EXPECT_EQ(device_.CellAt({column, row}), (inside ? Cell{' ', 0x4E} : kMark))
          << column << ',' << row;
    }
  }
}

TEST_F(ConsoleTest, ControlBytesAndWidth) {
  SetWindow(3, 2, 12, 6);
  SetTextAttribute(0x2F);
  struct Case {
    const char* name;
    // One text holds a zero byte and needs an explicit length. The bell text is split in two
    // because \x07b would read as a single hex escape.
    std::string text;
    // The least number of cells to fill, padded on the left: "ab" with width 5 takes columns 3 to
    // 7 and leaves the cursor at 8.
    int width;
    CellPos start;
    std::string row;  // columns 3..12 of the start row afterwards
    CellPos end;
  } cases[] = {
      {"bytes into cells", "ab", 0, {3, 2}, "ab........", {5, 2}},
      {"width adds spaces ahead", "ab", 5, {3, 2}, "   ab.....", {8, 2}},
      {"width shorter than the text", "abc", 2, {3, 2}, "abc.......", {6, 2}},
      {"bell takes no cell",
       "a\x07"
       "b",
       0,
       {3, 2},
       "ab........",
       {5, 2}},
      {"backspace overwrites", "ab\bc", 0, {3, 2}, "ac........", {5, 2}},
      {"backspace stops at the left edge", "\b\ba", 0, {3, 2}, "a.........", {4, 2}},
      {"carriage return to the left edge", "abc\rX", 0, {3, 2}, "Xbc.......", {4, 2}},
      {"line feed keeps the column", "ab\n", 0, {3, 2}, "ab........", {5, 3}},
      {"tab and control bytes are cells",
       std::string("\t\x01\x00\x1b", 4),
       0,
       {3, 2},
       std::string("\t\x01\x00\x1b", 4) + "......",
       {7, 2}},
      {"wrap at the right edge", "0123456789AB", 0, {3, 2}, "0123456789", {5, 3}},
      {"exactly the width wraps at once", "0123456789", 0, {3, 2}, "0123456789", {3, 3}},
  };
  for (const Case& c : cases) {
    device_.Fill(kMark.byte, kMark.attribute);
    device_.SetCursor(c.start);
    int presents = device_.present_count();
    WriteText(c.text, c.width);
    // Only the start row is read back; wrapped bytes show in the end cursor. Of "0123456789AB" ten
    // fill columns 3 to 12, and A and B go to row 3, which leaves the cursor at 5,3.
    EXPECT_EQ(device_.RowText(c.start.row, 3, 12), c.row) << c.name;
    EXPECT_EQ(device_.cursor(), c.end) << c.name;
    // One present for the whole text, whatever it wraps or moves.
    EXPECT_EQ(device_.present_count() - presents, 1) << c.name;
    EXPECT_EQ(device_.CellAt({3, c.start.row}).attribute, c.row[0] == '.' ? 0x1E : 0x2F) << c.name;
  }
  // Outside the window nothing was written.
  EXPECT_EQ(device_.RowText(2, 1, 2), "..");
  // The last case fills the row up to column 12, so column 13 is the first that an overrun would
  // hit.
  EXPECT_EQ(device_.RowText(2, 13, 20), "........");
}

TEST_F(ConsoleTest, BottomRowScrollsOnlyTheWindow) {
  SetWindow(3, 2, 12, 4);
  SetTextAttribute(0x2F);
  ClearWindow();
  WriteText("first", 0);
  // An empty line is just the line break: back to column 3 and one row down.
  WriteLine("", 0);
  WriteLine("second", 0);
  WriteText("third", 0);
  EXPECT_EQ(device_.cursor(), (CellPos{8, 4}));
  WriteLine("", 0);  // the line break on the bottom row scrolls
  EXPECT_EQ(device_.RowText(2, 3, 12), "second    ");
  EXPECT_EQ(device_.RowText(3, 3, 12), "third     ");
  EXPECT_EQ(device_.RowText(4, 3, 12), "          ");
  for (int column = 3; column <= 12; ++column) {
    EXPECT_EQ(device_.CellAt({column, 4}).attribute, 0x2F);
  }
  EXPECT_EQ(device_.cursor(), (CellPos{3, 4}));
  // Rows above and below, and the columns beside it, never moved.
  EXPECT_EQ(device_.RowText(1, 1, 20), std::string(20, '.'));
  EXPECT_EQ(device_.RowText(5, 1, 20), std::string(20, '.'));
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(device_.RowText(row, 1, 2), "..");
    EXPECT_EQ(device_.RowText(row, 13, 20), "........");
  }
  // A wrap on the bottom row scrolls too.
  WriteText("0123456789X", 0);
  // The tenth digit fills the bottom row and wraps at once, so the digits move up to row 3,
  // "third" to row 2, and X starts the new bottom row.
  EXPECT_EQ(device_.RowText(3, 3, 12), "0123456789");
  EXPECT_EQ(device_.RowText(4, 3, 12), "X         ");
  EXPECT_EQ(device_.RowText(2, 3, 12), "third     ");
}

TEST_F(ConsoleTest, CursorFarBelowTheWindowBlanksItOnce) {
  SetWindow(1, 1, 10, 3);
  SetTextAttribute(0x2F);
  // Set after SetWindow, which would move it home. Row 30 is 27 rows below the bottom row and the
  // window has only 3, so all its text scrolls out.
  device_.SetCursor({1, 30});
  WriteText("a", 0);
  EXPECT_EQ(device_.cursor(), (CellPos{2, 3}));
  EXPECT_EQ(device_.RowText(1, 1, 10), std::string(10, ' '));
  EXPECT_EQ(device_.RowText(3, 1, 10), std::string(10, ' '));
  // The byte went into its cell below the window, which scrolling never touches.
  EXPECT_EQ(device_.CellAt({1, 30}), (Cell{'a', 0x2F}));
}

}  // namespace
}  // namespace fhk

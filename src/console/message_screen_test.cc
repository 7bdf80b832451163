/*
 * Runs the message screen against an in-memory console and checks what ends up in its cells, where
 * the cursor stops, how long it waited and how often the screen was updated. Each test builds a
 * device and hands it to StartConsole before any console call, since the functions under test take
 * no device argument. Hooks on the device's sleep and wait let a test look at the screen in the
 * middle of a call, before the old contents are cleared.
 */
#include "console/message_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_device.h"
#include "console/test_keys.h"

namespace fhk {
namespace {

using Cell = MemoryDevice::Cell;

// Cycles through the alphabet, so neighbouring bytes differ and an 80-column row starts two
// letters further on than the one above; a shifted or misplaced byte shows up.
std::string Text(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

// Text is right-aligned in a field of length / 2 + 40: 18 bytes give 49, so 31 spaces and a last
// byte in column 49. From 79 bytes on the field is no wider than the text, and no spaces are
// written.
TEST(MessageScreenTest, CentresTextOfEveryLength) {
  struct Case {
    std::size_t length;
    int spaces;      // ahead of the text on row 1
    CellPos last;    // where the last byte lands
    int cursor_row;  // column 1 of this row afterwards
  } cases[] = {
      {0, 40, {}, 2},       {18, 31, {49, 1}, 2}, {23, 28, {51, 1}, 2}, {78, 1, {79, 1}, 2},
      {79, 0, {79, 1}, 2},  {80, 0, {80, 1}, 3},  {159, 0, {79, 2}, 3}, {160, 0, {80, 2}, 4},
      {239, 0, {79, 3}, 4}, {240, 0, {80, 3}, 5}, {255, 0, {15, 4}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    MemoryDevice device(80, 25, 0x1F);
    // Dots in another colour make sure that the blanks checked below were written by the call.
    device.Fill('.', 0x1F);
    StartConsole(device);
    std::string text = Text(c.length);
    ShowMessageScreen(ByteString(text), 1);
    EXPECT_EQ(device.RowText(1, 1, c.spaces), std::string(c.spaces, ' '));
    if (c.length > 0) {
      EXPECT_EQ(device.CellAt({c.spaces + 1, 1}), (Cell{'A', 0x70}));
      EXPECT_EQ(device.CellAt(c.last), (Cell{static_cast<std::uint8_t>(text.back()), 0x70}));
      CellPos after =
          c.last.column == 80 ? CellPos{1, c.last.row + 1} : CellPos{c.last.column + 1, c.last.row};
      EXPECT_EQ(device.CellAt(after), (Cell{' ', 0x70}));
    }
    EXPECT_EQ(device.cursor(), (CellPos{1, c.cursor_row}));
    EXPECT_EQ(device.RowText(c.cursor_row), std::string(80, ' '));
    EXPECT_EQ(device.RowText(25), std::string(80, ' '));
    EXPECT_EQ(TextAttribute(), 0x70);
  }
}

TEST(MessageScreenTest, ClearAndTextReachTheScreenAsOneUpdate) {
  MemoryDevice device(80, 25, 0x07);
  StartConsole(device);
  int presents_before_pause = -1;
  // Runs inside the pause; the initial -1 would remain if the pause never came.
  device.SetSleepHook([&](int) { presents_before_pause = device.present_count(); });
  ShowMessageScreen(ByteString("Futamhossz"), 1);
  // The cursor's move to the window's corner shows during the pause; the
  // cleared window, the text and the line break follow in one update.
  EXPECT_EQ(presents_before_pause, 1);
  EXPECT_EQ(device.present_count(), 2);
}

// The cursor wraps as soon as column 80 is filled, so it is already on row 2 when the line break
// moves it to row 3.
TEST(MessageScreenTest, EightyBytesLeaveTheSecondRowEmpty) {
  MemoryDevice device;
  StartConsole(device);
  ShowMessageScreen(ByteString(Text(80)), 1);
  EXPECT_EQ(device.RowText(1), Text(80));
  EXPECT_EQ(device.RowText(2), std::string(80, ' '));
  EXPECT_EQ(device.cursor(), (CellPos{1, 3}));
}

TEST(MessageScreenTest, LargerBufferGreysOnlyTheTopLeft80x25) {
  MemoryDevice device(100, 30, 0x1F);
  device.Fill('.', 0x1F);
  device.SetVisibleWindow({1, 1, 100, 30});
  StartConsole(device);
  ShowMessageScreen("x", 1);
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 100; ++column) {
      Cell cell = device.CellAt({column, row});
      if (row <= 25 && column <= 80) {
        EXPECT_EQ(cell.attribute, 0x70) << column << ',' << row;
      } else {
        EXPECT_EQ(cell, (Cell{'.', 0x1F})) << column << ',' << row;
      }
    }
  }
  EXPECT_EQ(device.CellAt({40, 1}).byte, 'x');
}

TEST(MessageScreenTest, SmallerBufferKeepsTheWindowInForce) {
  MemoryDevice device(60, 20, 0x1F);
  device.Fill('.', 0x1F);
  device.SetVisibleWindow({1, 1, 60, 20});
  StartConsole(device);
  // 79 bytes: no spaces ahead, so the text wraps at column 60.
  ShowMessageScreen(ByteString(Text(79)), 1);
  // The 80x25 window does not fit this buffer, so the window stays at 60x20 while the centring
  // still reckons with 80 columns.
  EXPECT_EQ(ConsoleWindow(), (CellRect{1, 1, 60, 20}));
  EXPECT_EQ(device.RowText(1), Text(79).substr(0, 60));
  EXPECT_EQ(device.RowText(2), Text(79).substr(60) + std::string(41, ' '));
  EXPECT_EQ(device.cursor(), (CellPos{1, 3}));
  EXPECT_EQ(device.RowText(20), std::string(60, ' '));
  // 18 bytes: the same 31 spaces as in 80 columns.
  ShowMessageScreen(ByteString(Text(18)), 1);
  EXPECT_EQ(device.RowText(1, 1, 31), std::string(31, ' '));
  EXPECT_EQ(device.RowText(1, 32, 49), Text(18));
}

// The pause is units x 100 cut to 16 bits: 656 gives 65600 - 65536 = 64, and 700 gives 4464. Zero
// and negative units wait for a key instead.
TEST(MessageScreenTest, WaitsBeforeClearingWithTheOldScreenShowing) {
  struct Case {
    std::int32_t units;
    bool key_wait;
    int pause;
  } cases[] = {
      {1, false, 100},    {655, false, 65500}, {656, false, 64},
      {700, false, 4464}, {0, true, 0},        {-3, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    MemoryDevice device(80, 25, 0x07);
    StartConsole(device);
    WriteText("old screen", 0);
    device.SetCursor({5, 5});
    auto check_old_screen = [&](int) {
      EXPECT_EQ(device.RowText(1, 1, 10), "old screen");
      EXPECT_EQ(device.cursor(), (CellPos{1, 1}));
      // The queue is empty until here, and a wait without limit needs a key to end it.
      if (c.key_wait) device.PushKey(test_keys::Enter());
    };
    device.SetSleepHook(check_old_screen);
    device.SetWaitHook(check_old_screen);
    ShowMessageScreen("new", c.units);
    EXPECT_EQ(device.RowText(1, 39, 41), "new");
    if (c.key_wait) {
      EXPECT_EQ(device.waits(), std::vector<int>{-1});
      EXPECT_TRUE(device.sleeps().empty());
    } else {
      EXPECT_EQ(device.sleeps(), std::vector<int>{c.pause});
      EXPECT_TRUE(device.waits().empty());
    }
  }
}

// Keys queued earlier are not flushed: one already there ends the wait at once, and the two codes
// of Left serve two separate waits.
TEST(MessageScreenTest, WaitForKeyTakesAKeyWaitingFromBefore) {
  MemoryDevice device;
  StartConsole(device);
  device.PushKey(test_keys::Left());
  ShowMessageScreen("after", 0);  // takes the 0 of Left
  WaitForKey();                   // takes its 75 without waiting
  EXPECT_TRUE(device.waits().empty());
  EXPECT_EQ(device.queued_input(), 0u);
}

}  // namespace
}  // namespace fhk

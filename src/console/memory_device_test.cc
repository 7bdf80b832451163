/*
 * Tests of the in-memory console device used on its own: writes and scrolls are clipped to the
 * buffer, a scroll shifts only its rectangle, and a wait with no limit on an empty queue ends the
 * process instead of hanging.
 */
#include "console/memory_device.h"

#include <gtest/gtest.h>

namespace fhk {
namespace {

using Cell = MemoryDevice::Cell;

TEST(MemoryDeviceTest, NeverWritesOutsideTheBuffer) {
  MemoryDevice device(4, 3, 0x07);
  device.PutCell({5, 1}, 'x', 0x70);
  device.PutCell({0, 1}, 'x', 0x70);
  device.FillRow(2, -3, 9, 'y', 0x70);
  device.FillRow(4, 1, 4, 'z', 0x70);
  // Clipped to the 4x3 buffer, this covers columns 1-4 of rows 2-3: the y cells of row 2 are
  // overwritten by row 3, and row 3 is left blank in 0x4F.
  device.ScrollUp({-1, 2, 9, 9}, 0x4F);
  EXPECT_EQ(device.RowText(1), "    ");
  EXPECT_EQ(device.RowText(2), "    ");  // row 3 moved up into it
  EXPECT_EQ(device.CellAt({1, 3}), (Cell{' ', 0x4F}));
  device.SetCursor({2, 2});
  device.SetCursor({5, 2});  // refused, as a console refuses it
  EXPECT_EQ(device.cursor(), (CellPos{2, 2}));
}

TEST(MemoryDeviceTest, ScrollMovesOnlyTheRectangle) {
  MemoryDevice device(4, 3, 0x07);
  for (int row = 1; row <= 3; ++row)
    device.FillRow(row, 1, 4, static_cast<std::uint8_t>('0' + row), 7);
  device.ScrollUp({2, 1, 3, 3}, 0x4F);
  EXPECT_EQ(device.RowText(1), "1221");
  EXPECT_EQ(device.RowText(2), "2332");
  EXPECT_EQ(device.RowText(3), "3  3");
  EXPECT_EQ(device.CellAt({2, 3}).attribute, 0x4F);
}

TEST(MemoryDeviceDeathTest, WaitingForAKeyThatCanNeverComeStops) {
  MemoryDevice device;
  EXPECT_TRUE(device.WaitForInput(0));  // a time-out: returns
  EXPECT_EQ(device.waits(), std::vector<int>{0});
  EXPECT_DEATH((void)device.WaitForInput(-1), "no input queued");
}

}  // namespace
}  // namespace fhk

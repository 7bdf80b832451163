/*
 * Checks the wording of the progress lines and the moments they appear, with elapsed times passed
 * in as plain numbers so that no test waits. The text rows are independent of each other. The
 * meter's calls depend on their order, since each line shown restarts the interval.
 */
#include "fhk/encode_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "fhk/texts.h"

namespace fhk {
namespace {

using std::chrono::milliseconds;

TEST(ProgressTextTest, PercentAndBytesNeverOverAHundred) {
  // Percentages are cut, not rounded: 45% of 1 073 741 824 is 483 183 820.8, so 483 183 820 still
  // gives 44%. In the last row, done times 100 would not fit in 64 bits.
  const struct {
    std::uint64_t done;
    std::optional<std::uint64_t> size;
    std::string text;
  } cases[] = {
      {0, 1000, "0%  0 / 1 000 b\xA0jt"},
      {483183820, 1073741824, "44%  483 183 820 / 1 073 741 824 b\xA0jt"},
      {1073741823, 1073741824, "99%  1 073 741 823 / 1 073 741 824 b\xA0jt"},
      {1073741824, 1073741824, "100%  1 073 741 824 / 1 073 741 824 b\xA0jt"},
      {999, std::nullopt, "999 b\xA0jt"},
      {123456789, std::nullopt, "123 456 789 b\xA0jt"},
      // A source that grew past its size, or that was empty when opened.
      {1073741825, 1073741824, "1 073 741 825 b\xA0jt"},
      {5, 0, "5 b\xA0jt"},
      {0, 0, "100%  0 / 0 b\xA0jt"},
      {UINT64_MAX - 1, UINT64_MAX,
       "99%  18 446 744 073 709 551 614 / 18 446 744 073 709 551 615 b\xA0jt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressText(c.done, c.size).view(), c.text) << c.done;
  EXPECT_EQ(TotalsText(1073741824, 12632261).view(),
            "1 073 741 824 b\xA0jt \x1A 12 632 261 b\xA0jt");
}

TEST(ProgressMeterTest, QuietForASecondThenAFewUpdatesASecondThenTheTotals) {
  ProgressMeter meter(1000000);
  EXPECT_FALSE(meter.Update(milliseconds(10), 100));
  // The quiet time includes its limit: 1000 shows nothing, 1001 does.
  EXPECT_FALSE(meter.Update(milliseconds(1000), 1000));
  std::optional<ByteString> first = meter.Update(milliseconds(1001), 2000);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->view(), "0%  2 000 / 1 000 000 b\xA0jt");
  // 1250 - 1001 is 249, one short of the interval; 1251 makes it exactly 250, which is due.
  EXPECT_FALSE(meter.Update(milliseconds(1250), 3000));
  ASSERT_TRUE(meter.Update(milliseconds(1251), 500000));
  EXPECT_FALSE(meter.Update(milliseconds(1400), 600000));
  std::optional<ByteString> totals = meter.Finish(1000000, 1000001);
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->view(), TotalsText(1000000, 1000001).view());
}

TEST(ProgressMeterTest, AShortEncodeShowsNothing) {
  ProgressMeter meter(std::nullopt);
  EXPECT_FALSE(meter.Update(milliseconds(0), 16384));
  EXPECT_FALSE(meter.Update(milliseconds(999), 1 << 30));
  // No update set last_shown_, so the totals stay hidden too.
  EXPECT_FALSE(meter.Finish(1 << 30, 1 << 20));
}

}  // namespace
}  // namespace fhk

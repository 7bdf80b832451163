/*
 * Checks ParseGoTo, GoToProblemText and PercentOffset against tables of inputs and expected
 * results. The first test parses each typed text and feeds the problem it gets to GoToProblemText;
 * the second covers the percent arithmetic, with sizes up to the 64-bit limit.
 */
#include "lister/core/go_to.h"

#include <gtest/gtest.h>

#include <limits>

namespace fhk {
namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

TEST(GoToTest, ReadsRowsPercentsAndOffsets) {
  // 18446744073709551615 is kLargest itself and parses exactly; the case one below it shows that
  // the limit doesn't set in too early. `1f` is refused because the base stays 10 without `0x`,
  // and `12%%` because only one `%` is taken off.
  const struct {
    std::string_view typed;
    GoToProblem problem;
    GoToKind kind;
    std::uint64_t value;
  } cases[] = {
      {"123", GoToProblem::kNone, GoToKind::kPlace, 123},
      {"  42 ", GoToProblem::kNone, GoToKind::kPlace, 42},
      {"0", GoToProblem::kNone, GoToKind::kPlace, 0},
      {"1 234 567", GoToProblem::kNone, GoToKind::kPlace, 1234567},
      {"50%", GoToProblem::kNone, GoToKind::kPercent, 50},
      {"150%", GoToProblem::kNone, GoToKind::kPercent, 150},
      {"0x1F", GoToProblem::kNone, GoToKind::kByte, 31},
      {"0X1f00", GoToProblem::kNone, GoToKind::kByte, 0x1F00},
      {"0x0000000100000000", GoToProblem::kNone, GoToKind::kByte, 0x100000000},
      {"1234b", GoToProblem::kNone, GoToKind::kByte, 1234},
      {"10 240B", GoToProblem::kNone, GoToKind::kByte, 10240},
      // Past 64 bits: as far as can be, for the caller to clamp.
      {"99999999999999999999999", GoToProblem::kNone, GoToKind::kPlace, kLargest},
      {"0x1FFFFFFFFFFFFFFFF", GoToProblem::kNone, GoToKind::kByte, kLargest},
      {"18446744073709551615", GoToProblem::kNone, GoToKind::kPlace, kLargest},
      {"18446744073709551614", GoToProblem::kNone, GoToKind::kPlace, kLargest - 1},
      {"", GoToProblem::kEmpty, GoToKind::kPlace, 0},
      {"   ", GoToProblem::kEmpty, GoToKind::kPlace, 0},
      {"abc", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"0x", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"0x 12", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"0x1G", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"%", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"b", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"12 %", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"1.5%", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"-5", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"1  2", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"12%%", GoToProblem::kBad, GoToKind::kPlace, 0},
      {"1f", GoToProblem::kBad, GoToKind::kPlace, 0},
  };
  for (const auto& c : cases) {
    const GoToRequest request = ParseGoTo(c.typed);
    EXPECT_EQ(request.problem, c.problem) << '"' << c.typed << '"';
    // Only kBad has words; success and an empty prompt both give an empty text.
    EXPECT_EQ(GoToProblemText(request.problem).empty(), c.problem != GoToProblem::kBad);
    // A refused request carries the default kind and value, so the last two columns of those rows
    // aren't compared.
    if (c.problem != GoToProblem::kNone) continue;
    EXPECT_EQ(request.kind, c.kind) << '"' << c.typed << '"';
    EXPECT_EQ(request.value, c.value) << '"' << c.typed << '"';
  }
}

TEST(GoToTest, PercentsOfAnySizeNeverOverflow) {
  // 199 at 50 gives 50 + 49 = 99, rounded down from 99.5, and 99 at 1 gives 0. kLargest ends in
  // 15, so its half comes out as kLargest / 100 * 50 + 7, the same as kLargest / 2. A percent of
  // 100 or more returns the size before any multiplication.
  const struct {
    std::uint64_t size, percent, offset;
  } cases[] = {
      {1000, 50, 500},
      {1000, 0, 0},
      {1000, 100, 1000},
      {1000, 250, 1000},
      {199, 50, 99},
      {99, 1, 0},
      {0, 50, 0},
      {kLargest, 50, kLargest / 2},
      {kLargest, 99, kLargest / 100 * 99 + kLargest % 100 * 99 / 100},
      {kLargest, kLargest, kLargest},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentOffset(c.size, c.percent), c.offset) << c.size << " " << c.percent;
  }
}

}  // namespace
}  // namespace fhk

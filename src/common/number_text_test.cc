/*
 * Checks grouping at its edges: zero, the last number without a space, the first with one, and
 * several groups.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

namespace fhk {
namespace {

TEST(NumberTextTest, GroupsOfThreeDigits) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1000), "1 000");
  EXPECT_EQ(GroupedNumber(1073741824), "1 073 741 824");
}

}  // namespace
}  // namespace fhk

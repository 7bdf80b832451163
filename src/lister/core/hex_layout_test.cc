/*
 * Checks the hex view's layout, row squeezing and byte classes against tables and two rows drawn
 * in full. RowText places bytes and cells by HexLayout's own column methods, so a wrong column
 * shows as a shifted character. HexSqueeze's answers are turned into a string, one character a
 * row, and compared with the expected one.
 */
#include "lister/core/hex_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fhk {
namespace {

// A row laid out by `layout`, with ASCII cells.
std::string RowText(const HexLayout& layout, std::uint64_t offset, std::string_view bytes) {
  // Starting from spaces leaves the gaps between columns, and the rest of a short row, already
  // filled.
  std::string row(static_cast<std::size_t>(layout.width()), ' ');
  char digits[20];
  std::snprintf(digits, sizeof digits, "%0*llX", layout.digits,
                static_cast<unsigned long long>(offset));
  // The offset must fit layout.digits: `%0*llX` pads to that width but doesn't cut, and a longer
  // string would push the rest of the row to the right.
  row.replace(0, static_cast<std::size_t>(layout.digits), digits);
  for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
    row.replace(static_cast<std::size_t>(layout.ByteColumn(i)), 2, hex);
    row[static_cast<std::size_t>(layout.CellColumn(i))] = bytes[i];
  }
  return row;
}

TEST(HexLayoutTest, RowsAreAsWideAsTheWindowAllows) {
  EXPECT_EQ(RowText({8, 16}, 0, "ABCDEFGHIJKLMNOP"),
            "00000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP");
  EXPECT_EQ(RowText({9, 24}, 0x100000018, "abcdefghijklmnopqrstuvwx"),
            "100000018  61 62 63 64 65 66 67 68  69 6A 6B 6C 6D 6E 6F 70  "
            "71 72 73 74 75 76 77 78  abcdefghijklmnopqrstuvwx");
  // The widths sit on both sides of each step. With 8 digits and 24 bytes the last byte is at 8 +
  // 2 + 69 + 2 = 81, the cells start at 85 and the row is 109 wide, so 108 columns fall back to 16
  // bytes. A ninth digit moves that step to 110.
  const struct {
    int columns;
    std::uint64_t largest;
    int digits, bytes;
  } cases[] = {
      {40, 0, 8, 16},
      {76, 0xFFFFFFFF, 8, 16},
      {108, 0, 8, 16},
      {109, 0, 8, 24},
      {141, 0, 8, 24},
      {142, 0, 8, 32},
      {300, 0, 8, 32},
      {109, 0x100000000, 9, 16},
      {110, 0x100000000, 9, 24},
      {200, ~std::uint64_t{0}, 16, 32},
  };
  for (const auto& c : cases) {
    const HexLayout layout = ChooseHexLayout(c.columns, c.largest);
    EXPECT_EQ(layout.digits, c.digits) << c.columns;
    EXPECT_EQ(layout.bytes_per_row, c.bytes) << c.columns;
  }
}

TEST(HexLayoutTest, OffsetsTakeEightDigitsUpToFourGibibytes) {
  EXPECT_EQ(HexOffsetDigits(0), 8);
  EXPECT_EQ(HexOffsetDigits(0xFFFFFFFF), 8);
  EXPECT_EQ(HexOffsetDigits(0x100000000), 9);
  EXPECT_EQ(HexOffsetDigits(0xFFFFFFFFFF), 10);
  EXPECT_EQ(HexOffsetDigits(~std::uint64_t{0}), 16);
}

// Rows named by letters; the last, shorter row by a small letter.
TEST(HexLayoutTest, RepeatedRowsSqueezeAsHexdumpDoes) {
  const auto row = [](char name) { return std::string(name >= 'a' ? 8 : 16, name); };
  const struct {
    std::string_view rows;
    std::string_view shown;  // R row, * star, - hidden (| in rows: a restart)
  } cases[] = {
      {"ABC", "RRR"}, {"AA", "R*"},     {"AAAABBC", "R*--R*R"},
      {"AAa", "R*R"}, {"ABAB", "RRRR"}, {"AAA|AA", "R*-R*"},
  };
  for (const auto& c : cases) {
    HexSqueeze squeeze;
    std::string shown;
    for (char name : c.rows) {
      // A restart adds nothing to `shown`: `AAA|AA` gives `R*-` and then `R*`, since the row after
      // it has nothing to repeat.
      if (name == '|') {
        squeeze.Restart();
        continue;
      }
      const std::string bytes = row(name);
      const HexRowShow show =
          squeeze.Next({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
      shown += show == HexRowShow::kRow ? 'R' : show == HexRowShow::kStar ? '*' : '-';
    }
    EXPECT_EQ(shown, c.shown) << c.rows;
  }
}

TEST(HexLayoutTest, BytesFallIntoFourClasses) {
  const struct {
    std::uint8_t byte;
    ByteClass expected;
  } cases[] = {
      {0, ByteClass::kNul},         {1, ByteClass::kControl},    {9, ByteClass::kControl},
      {31, ByteClass::kControl},    {32, ByteClass::kPrintable}, {'A', ByteClass::kPrintable},
      {126, ByteClass::kPrintable}, {127, ByteClass::kControl},  {128, ByteClass::kHigh},
      {0xA0, ByteClass::kHigh},     {255, ByteClass::kHigh},
  };
  // Unary plus promotes the byte to int, so a failure prints its number and not a character.
  for (const auto& c : cases) EXPECT_EQ(ClassOfByte(c.byte), c.expected) << +c.byte;
}

}  // namespace
}  // namespace fhk

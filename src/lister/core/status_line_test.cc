/*
 * Checks the status line from field building to fitting, and the percent on its own. Sample places
 * go through StatusFields, and the fields then go through FitStatusLine at chosen widths, where
 * whole lines are compared. A second set of made-up fields is fitted at every width from 0 to 40
 * and checked by rule instead of by exact text.
 */
#include "lister/core/status_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

StatusPlace TextPlace() {
  StatusPlace place;
  place.view = kViewTextName;
  place.row_label = kStatusRow;
  place.row = 1234;
  place.rows = 5678;
  place.offset = 10240;
  place.percent = 45;
  place.charset = Charset::kUtf8;
  // Columns count from 0 here and from 1 on the line, so 80 shows as "oszlop 81"; 0 leaves the
  // field out.
  place.column = 80;
  return place;
}

TEST(StatusLineTest, NamesThePlaceAndDropsWholeFieldsWhenNarrow) {
  const std::vector<StatusField> text = StatusFields(TextPlace());
  StatusPlace hex_place = TextPlace();
  hex_place.view = kViewHexName;
  // Swaps the ranks of row and offset, so at width 24 the row goes and the offset stays.
  hex_place.by_offset = true;
  hex_place.column = 0;
  // With rows_unknown still false, an absent total leaves out the slash too: "sor 1 234", not "sor
  // 1 234/?".
  hex_place.rows.reset();
  hex_place.percent.reset();
  const std::vector<StatusField> hex = StatusFields(hex_place);
  // A place shown before the scan has counted up to it.
  StatusPlace far_place = TextPlace();
  far_place.row.reset();
  far_place.rows.reset();
  far_place.rows_unknown = true;
  far_place.offset.reset();
  far_place.percent.reset();
  far_place.column = 0;
  const std::vector<StatusField> far = StatusFields(far_place);
  // The full text line takes 49 bytes of fields and five gaps of 2, 59 in all. At 58 the offset
  // goes first, which leaves 46.
  const struct {
    const std::vector<StatusField>* fields;
    std::size_t width;
    std::string_view line;
  } cases[] = {
      {&text, 80, "Sz\x94veg  sor 1 234/5 678  oszlop 81  b\xA0jt 10 240  45%  UTF-8"},
      {&text, 59, "Sz\x94veg  sor 1 234/5 678  oszlop 81  b\xA0jt 10 240  45%  UTF-8"},
      {&text, 58, "Sz\x94veg  sor 1 234/5 678  oszlop 81  45%  UTF-8"},
      {&text, 40, "Sz\x94veg  sor 1 234/5 678  oszlop 81  45%"},
      {&text, 38, "sor 1 234/5 678  oszlop 81  45%"},
      {&text, 30, "sor 1 234/5 678  45%"},
      {&text, 20, "sor 1 234/5 678  45%"},
      {&text, 16, "45%"},
      {&text, 3, "45%"},
      {&text, 2, ""},
      {&hex, 80, "Hexa  sor 1 234  b\xA0jt 10 240  UTF-8"},
      {&hex, 24, "Hexa  b\xA0jt 10 240  UTF-8"},
      {&hex, 23, "Hexa  b\xA0jt 10 240"},
      {&hex, 12, "b\xA0jt 10 240"},
      {&far, 80, "Sz\x94veg  sor ?/?  b\xA0jt ?  UTF-8"},
      {&far, 20, "Sz\x94veg  sor ?/?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitStatusLine(*c.fields, c.width), c.line) << c.width;
  }
}

// At every width: the line fits, is made of whole fields in their order,
// and no field is left out while a less important one shows.
TEST(StatusLineTest, EveryWidthKeepsTheMostImportantWholeFields) {
  // No text occurs inside another or across a gap, so find() below tells exactly which fields are
  // shown. All six need 35 bytes. Below 10 the line is empty, since the widest field is also the
  // last to be dropped.
  const std::vector<StatusField> fields = {{"aaaa", 2}, {"bb", 5},         {"cccccc", 1},
                                           {"d", 5},    {"eeeeeeeeee", 9}, {"ff", 3}};
  for (std::size_t width = 0; width <= 40; ++width) {
    const std::string line = FitStatusLine(fields, width);
    ASSERT_LE(line.size(), width);
    std::string rebuilt;
    // These start outside the range of importances, so the comparison also holds when no field is
    // shown or none is dropped.
    int least_shown = 100, most_dropped = -1;
    for (const StatusField& field : fields) {
      const bool shown = line.find(field.text) != std::string::npos;
      if (shown) {
        if (!rebuilt.empty()) rebuilt += "  ";
        rebuilt += field.text;
        least_shown = std::min(least_shown, field.importance);
      } else {
        most_dropped = std::max(most_dropped, field.importance);
      }
    }
    EXPECT_EQ(line, rebuilt) << width;
    EXPECT_LE(most_dropped, least_shown) << width;
  }
}

// For UINT64_MAX - 1 of UINT64_MAX, seven halvings make part and whole equal; the quotient is then
// 100, and only the cap in PercentOf gives 99.
TEST(StatusLineTest, PercentIsRoundedDownAndFullOnlyAtTheEnd) {
  const struct {
    std::uint64_t part, whole;
    int percent;
  } cases[] = {
      {0, 100, 0},
      {50, 100, 50},
      {999, 1000, 99},
      {1000, 1000, 100},
      {1, 3, 33},
      {2000, 1000, 100},
      {0, 0, 100},
      {UINT64_MAX - 1, UINT64_MAX, 99},
      {UINT64_MAX / 2, UINT64_MAX, 49},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentOf(c.part, c.whole), c.percent) << c.part;
}

}  // namespace
}  // namespace fhk

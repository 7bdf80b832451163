#include "lister/file/data_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lister/file/test_files.h"

namespace fhk {
namespace {

// The records row of each data byte of the file the encoder writes for
// `source`: a run record's bytes share its row, literals fill rows of
// kRecordRowLiterals, and the last byte (the final one) has a row of its own.
std::vector<std::uint64_t> RecordRowOfEachByte(const std::string& source) {
  std::vector<std::uint64_t> rows;
  std::uint64_t row = 0;                      // the header's
  std::size_t literals = kRecordRowLiterals;  // no row of literals under way
  for (const ModelRun& run : ModelRuns(source)) {
    if (run.length >= 4) {
      rows.insert(rows.end(), run.length, ++row);
      literals = kRecordRowLiterals;
      continue;
    }
    for (std::size_t i = 0; i < run.length; ++i) {
      if (literals == kRecordRowLiterals) {
        ++row;
        literals = 0;
      }
      ++literals;
      rows.push_back(row);
    }
  }
  rows.push_back(row + 1);
  return rows;
}

// Sources of line feeds, short and long lines (longer than a text row
// holds), runs of both and literal stretches, read through an index whose
// checkpoints and windows are small, so that the bytes lie on every side
// of them.
TEST(DataPlaceTest, EveryByteLiesInTheRowsTheViewsShowItIn) {
  std::mt19937 random(20);
  for (int round = 0; round < 40; ++round) {
    std::string source;
    const std::size_t length = 1 + random() % 12000;
    while (source.size() < length) {
      switch (random() % 5) {
        case 0:
          source += '\n';
          break;
        case 1:
          source.append(1 + random() % 600, static_cast<char>(1 + random() % 2));
          break;
        case 2:
          source.append(4 + random() % 300, '\n');
          break;
        default:
          source += NoRuns(1 + random() % 40);
          break;
      }
    }
    const std::string data = DataOf(source);
    const std::vector<std::size_t> text_starts = TextRowStarts(data, kTextRowBytes);
    const std::vector<std::uint64_t> record_rows = RecordRowOfEachByte(source);
    MemorySource file(ModelEncoding(source));
    FhkIndex index(file, {4, 64, 32});
    // Half the rounds find their places with the index scanned only partly.
    if (round % 2 == 0) index.Scan(file.size() / 3);
    ItemReader reader(file, 32);
    for (std::size_t offset = 0; offset < data.size(); ++offset) {
      const auto text_row = static_cast<std::uint64_t>(
          std::upper_bound(text_starts.begin(), text_starts.end(), offset) - text_starts.begin() -
          1);
      const std::optional<ByteRows> rows = RowsOfByte(index, reader, offset);
      ASSERT_EQ(rows, (ByteRows{text_row, record_rows[offset]}))
          << "round " << round << ", offset " << offset;
    }
    // Past the end: nothing, and no failure.
    EXPECT_EQ(RowsOfByte(index, reader, data.size()), std::nullopt);
    EXPECT_EQ(RowsOfByte(index, reader, data.size() + 1000), std::nullopt);
    EXPECT_EQ(reader.status(), ReadStatus::kOk);
  }
}

TEST(DataPlaceTest, AFailedReadGivesNothing) {
  MemorySource file(ModelEncoding(NoRuns(5000)));
  FhkIndex index(file);
  file.FailFrom(100);
  ItemReader reader(file, 64);
  EXPECT_EQ(RowsOfByte(index, reader, 4000), std::nullopt);
  EXPECT_EQ(reader.status(), ReadStatus::kFailed);
}

}  // namespace
}  // namespace fhk

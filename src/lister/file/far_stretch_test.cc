/*
 * Checks that a stretch opened in the middle of a file names the same rows as an index of the
 * whole file. Each file is built in memory and indexed from its start, while a stretch is opened
 * at some place in it and scanned with counts of its own. MainRow then ties the two numberings
 * together, and rows are compared by their content or file offset, never by their numbers. The
 * other tests cover the answers that hold no row: the main scan is not there yet, the file has
 * changed, or no starting point was found.
 */
#include "lister/file/far_stretch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "encoding/test_sources.h"
#include "lister/file/data_reader.h"
#include "lister/file/record_reader.h"
#include "lister/file/test_files.h"

namespace fhk {
namespace {

// Lines of many lengths (some past a text row), runs of letters and of line
// feeds: rows that end at line feeds, at kTextRowBytes, and records of runs.
std::string Source(std::mt19937& random, std::size_t length) {
  std::string s;
  while (s.size() < length) {
    switch (random() % 5) {
      case 0:
        s.append(4 + random() % 300, static_cast<char>('a' + random() % 3));
        break;
      case 1:
        s.append(1 + random() % 9, '\n');
        break;
      case 2:
        s.append(random() % 9000, 'L');
        break;
      default:
        // Neighbouring letters always differ here, so these lines add no runs of letters.
        for (std::size_t i = random() % 80; i > 0; --i) s += static_cast<char>('m' + i % 7);
        s += '\n';
    }
  }
  // The last piece may overshoot and is cut anywhere, so a file can end without a line feed.
  s.resize(length);
  return s;
}

// Reads on across row ends up to `count` bytes, and gives fewer where the data ends.
std::string TextFrom(FhkIndex& index, std::uint64_t row, std::size_t count) {
  DataReader data(index);
  data.SeekTextRow(row);
  std::string bytes;
  for (int b; bytes.size() < count && (b = data.Get()) >= 0;) bytes += static_cast<char>(b);
  return bytes;
}

// Past the last row this gives the largest offset, so two indexes that have both run out compare
// equal.
std::uint64_t RecordOffset(FhkIndex& index, std::uint64_t row) {
  RecordReader records(index);
  records.SeekRow(row);
  RecordRow got;
  return records.NextRow(got) ? got.offset : ~std::uint64_t{0};
}

// From places all over random files: the stretch's rows from its first one
// on are the file's rows from the one MainRow names, to the end.
TEST(FarStretchTest, RowsFromTheAnchorAreTheFilesRows) {
  std::mt19937 random(44);
  for (int n = 0; n < 12; ++n) {
    MemorySource file(ModelEncoding(Source(random, 20000 + random() % 60000)));
    // With 16 checkpoints 256 bytes apart at first, files this long make the index thin them out.
    FhkIndex main(file, {16, 256, 64});
    main.Scan(file.size());
    ASSERT_TRUE(main.complete());
    for (FarRows rows : {FarRows::kText, FarRows::kRecords}) {
      for (int p = 0; p < 25; ++p) {
        // Open needs a place of at least 1, hence the range from 1 to the last byte.
        const std::uint64_t place = 1 + random() % (file.size() - 1);
        ReadStatus status;
        std::unique_ptr<FarStretch> stretch = FarStretch::Open(file, place, rows, 20000, status);
        EXPECT_EQ(status, ReadStatus::kOk);
        // No stretch with kOk means no anchor was found in reach, as can happen near the end.
        if (!stretch) continue;
        EXPECT_GE(stretch->anchor(), place);
        FhkIndex& far = stretch->index();
        far.Scan(file.size());
        ASSERT_TRUE(far.complete());
        const std::uint64_t first = stretch->first_row();
        const std::optional<std::uint64_t> main_first = stretch->MainRow(main, first, status);
        ASSERT_TRUE(main_first) << "place " << place;
        for (std::uint64_t k = 0; k < 5; ++k) {
          if (rows == FarRows::kText) {
            EXPECT_EQ(TextFrom(far, first + k, 5000), TextFrom(main, *main_first + k, 5000))
                << "file " << n << " place " << place << " row " << k;
          } else {
            // File offsets are the same in both indexes, though row numbers are not.
            EXPECT_EQ(RecordOffset(far, first + k), RecordOffset(main, *main_first + k))
                << "file " << n << " place " << place << " row " << k;
          }
        }
        const std::uint64_t far_rows =
            rows == FarRows::kText ? far.frontier().text_rows : far.frontier().record_rows;
        const std::uint64_t main_rows =
            rows == FarRows::kText ? main.frontier().text_rows : main.frontier().record_rows;
        // As many rows must follow in both: with first row 3 of 50 in the stretch and 103 in the
        // file, the file must have 150.
        EXPECT_EQ(far_rows - first, main_rows - *main_first) << "place " << place;
      }
    }
  }
}

TEST(FarStretchTest, WaitsForTheScanAndTellsAChangedFile) {
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "line " + std::to_string(i) + "\n";
  MemorySource file(ModelEncoding(source));
  ReadStatus status;
  std::unique_ptr<FarStretch> stretch =
      FarStretch::Open(file, file.size() / 2, FarRows::kText, 4096, status);
  ASSERT_TRUE(stretch);
  FhkIndex main(file, {16, 256, 64});
  // Nothing with kOk means "not yet", so a caller can ask again after more scanning.
  EXPECT_FALSE(stretch->MainRow(main, stretch->first_row(), status));
  EXPECT_EQ(status, ReadStatus::kOk);
  main.Scan(file.size());
  const std::optional<std::uint64_t> row = stretch->MainRow(main, stretch->first_row() + 2, status);
  ASSERT_TRUE(row);
  EXPECT_EQ(TextFrom(main, *row, 40), TextFrom(stretch->index(), stretch->first_row() + 2, 40));
  // Written again in place at the anchor: the rows no longer match.
  file.Overwrite(stretch->anchor(), "XY");
  // A fresh index takes its checkpoints from the new bytes, so the mismatch shows against the
  // first bytes the stretch kept at its anchor.
  FhkIndex rescanned(file, {16, 256, 64});
  rescanned.Scan(file.size());
  EXPECT_FALSE(stretch->MainRow(rescanned, stretch->first_row(), status));
  EXPECT_EQ(status, ReadStatus::kChanged);
}

TEST(FarStretchTest, NothingWhereNoBoundaryOrNoRowStarts) {
  // Pairs of 00 04 read either way; text without a line feed.
  std::string pairs(1, '\0');
  for (int i = 0; i < 40000; ++i) pairs += std::string("\0\x04", 2);
  pairs += "ab\ncd\n";
  MemorySource pairs_file(pairs);
  ReadStatus status;
  EXPECT_FALSE(FarStretch::Open(pairs_file, 100, FarRows::kText, 1 << 20, status));
  EXPECT_EQ(status, ReadStatus::kOk);
  MemorySource flat(ModelEncoding(NoRuns(50000)));
  EXPECT_FALSE(FarStretch::Open(flat, 100, FarRows::kText, 1 << 20, status));
  // Without runs, the final byte is the only record that can serve as anchor, and the reach covers
  // the whole file.
  EXPECT_TRUE(FarStretch::Open(flat, 100, FarRows::kRecords, 1 << 20, status));
}

}  // namespace
}  // namespace fhk

#include "lister/file/fhk_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/test_sources.h"
#include "lister/file/data_reader.h"
#include "lister/file/record_reader.h"
#include "lister/file/test_files.h"

namespace fhk {
namespace {

// Sources without a zero byte (so the .fhk files read back exactly), with
// lines of every length up to past a text row, runs of letters and of line
// feeds, tabs and CRs.
std::string RandomSource(std::mt19937& random, std::size_t length) {
  const std::string pieces[] = {"\n", "\r\n", "\t", "abc", "x", "\xA0\x82"};
  std::string s;
  while (s.size() < length) {
    switch (random() % 6) {
      case 0:
        s.append(1 + random() % 600, static_cast<char>('a' + random() % 3));
        break;
      case 1:
        s.append(1 + random() % 300, '\n');
        break;
      case 2:
        s.append(random() % 9000, 'L');  // longer than a text row
        break;
      default:
        s += pieces[random() % 6];
    }
  }
  s.resize(length);
  return s;
}

// The next `count` bytes of data (fewer at its end).
std::string ReadOn(DataReader& data, std::size_t count) {
  std::string bytes;
  for (int b; bytes.size() < count && (b = data.Get()) >= 0;) bytes += static_cast<char>(b);
  return bytes;
}

// Every records row from `row` on, as the model has them: where each starts,
// and how many literals a row of literals holds.
void ExpectRecordRowsFrom(RecordReader& reader, const std::vector<RecordRowModel>& model,
                          std::size_t row) {
  reader.SeekRow(row);
  RecordRow got;
  for (; row < model.size(); ++row) {
    ASSERT_TRUE(reader.NextRow(got)) << "records row " << row;
    EXPECT_EQ(got.offset, model[row].offset) << "records row " << row;
    if (got.kind == RecordRow::Kind::kLiterals) {
      EXPECT_EQ(got.size, model[row].literals) << "records row " << row;
    } else {
      EXPECT_EQ(model[row].literals, 0u) << "records row " << row;
    }
  }
  EXPECT_FALSE(reader.NextRow(got)) << "a row past the last";
}

// Text rows counted over long stretches of literals, given whole or in
// pieces: lines around a row's length, and line feeds at the edges of the
// 4096-byte blocks the count goes by.
TEST(FhkIndexTest, TextRowsOfLongLiteralStretches) {
  const std::size_t line_lengths[] = {0, 1, 15, 16, 17, 4094, 4095, 4096, 4097, 8191, 8192, 9000};
  std::mt19937 random(5);
  for (std::size_t length : line_lengths) {
    for (std::size_t shift : {std::size_t{0}, std::size_t{1}, std::size_t{4095}}) {
      // Letters that never repeat four times, in lines of `length` bytes
      // and a few of other lengths, after `shift` letters.
      std::string data(shift, 'a');
      for (std::size_t i = 0; i < shift; ++i) data[i] = static_cast<char>('a' + i % 3);
      for (int line = 0; line < 6; ++line) {
        const std::size_t n = line % 2 == 0 ? length : random() % 5000;
        for (std::size_t i = 0; i < n; ++i) data += static_cast<char>('a' + i % 3);
        data += '\n';
      }
      data += "tail";
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
      for (std::size_t piece : {data.size(), std::size_t{4096}, std::size_t{1} + random() % 6000}) {
        FhkPosition p;
        for (std::size_t at = 0; at < data.size(); at += piece) {
          AdvanceLiterals(p, bytes + at, std::min(piece, data.size() - at));
        }
        const std::vector<std::size_t> rows = TextRowStarts(data, kTextRowBytes);
        EXPECT_EQ(p.text_rows + (p.text_column > 0 ? 1 : 0), rows.size())
            << "lines of " << length << ", shift " << shift << ", pieces of " << piece;
        EXPECT_EQ(p.text_column, data.size() - rows.back())
            << "lines of " << length << ", shift " << shift << ", pieces of " << piece;
      }
    }
  }
}

TEST(FhkIndexTest, TotalsAndPlacesAgreeWithTheData) {
  std::mt19937 random(42);
  for (int round = 0; round < 40; ++round) {
    // Some files span several read windows.
    const std::size_t length = round % 8 == 0 ? 200000 + random() % 100000 : 1 + random() % 20000;
    const std::string source = RandomSource(random, length);
    const std::string data = DataOf(source);
    MemorySource file(ModelEncoding(source));
    // Reads of a few bytes now and then: items cross them everywhere.
    const std::size_t window = round % 3 == 0 ? 4 + random() % 60 : kWindowSize;
    FhkIndex index(file, {8, 1 + random() % 512, window});
    while (!index.complete()) index.Scan(1 + random() % 5000);
    ASSERT_EQ(index.status(), ReadStatus::kOk);
    EXPECT_LE(index.checkpoint_count(), 8u);

    const FhkPosition& end = index.frontier();
    EXPECT_EQ(end.encoded, file.size());
    EXPECT_EQ(end.decoded, data.size());
    const std::vector<std::size_t> rows = TextRowStarts(data, kTextRowBytes);
    EXPECT_EQ(end.text_rows + (end.text_column > 0 ? 1 : 0), rows.size()) << "round " << round;
    const std::vector<RecordRowModel> records = RecordRows(source);
    EXPECT_EQ(end.record_rows, records.size());

    // One reader of each kind for all the look-ups, as a view has.
    DataReader reader(index, window);
    RecordReader record_reader(index, window);
    for (int probe = 0; probe < 30; ++probe) {
      std::size_t offset = random() % data.size();
      reader.SeekOffset(offset);
      EXPECT_EQ(ReadOn(reader, 300), data.substr(offset, 300))
          << "round " << round << ", offset " << offset;
      std::size_t row = random() % rows.size();
      reader.SeekTextRow(row);
      EXPECT_EQ(reader.offset(), rows[row]);
      EXPECT_EQ(ReadOn(reader, 300), data.substr(rows[row], 300))
          << "round " << round << ", text row " << row;
      std::size_t record = 1 + random() % (records.size() - 1);
      record_reader.SeekRow(record);
      RecordRow got;
      ASSERT_TRUE(record_reader.NextRow(got));
      EXPECT_EQ(got.offset, records[record].offset)
          << "round " << round << ", records row " << record;
    }
    ExpectRecordRowsFrom(record_reader, records, records.size() - 3);
    // Past the end: the end.
    reader.SeekTextRow(rows.size() + 5);
    EXPECT_EQ(reader.offset(), data.size());
    reader.SeekOffset(data.size());
    EXPECT_EQ(ReadOn(reader, 1), "");
  }
}

TEST(FhkIndexTest, EveryRowOfASmallFile) {
  // Rows that start inside runs of letters and of line feeds, and a records
  // row of 16 literals cut by a run record.
  const std::string source = std::string(kTextRowBytes * 2 + 10, 'a') + "\n\n\n\n\nxy\r\n" +
                             std::string(20, '\n') + "0123456789ABCDEFGHI" + std::string(7, 'z') +
                             "end";
  const std::string data = DataOf(source);
  MemorySource file(ModelEncoding(source));
  FhkIndex index(file, {4, 7});
  DataReader reader(index);
  RecordReader record_reader(index);
  const std::vector<std::size_t> rows = TextRowStarts(data, kTextRowBytes);
  const std::vector<RecordRowModel> records = RecordRows(source);
  // Found before the scan has come near them, and again after.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      reader.SeekTextRow(row);
      EXPECT_EQ(ReadOn(reader, 5), data.substr(rows[row], 5)) << "row " << row << ", pass " << pass;
    }
    for (std::size_t row = 0; row < records.size(); ++row) {
      ExpectRecordRowsFrom(record_reader, records, row);
    }
    while (!index.complete()) index.Scan(10);
  }
}

// `00 1A` is what an empty source encodes to: no data, though its records
// are the two bytes. Its neighbours are their bytes.
TEST(FhkIndexTest, TheFileOfAnEmptySourceHoldsNoData) {
  const struct {
    std::string fhk;
    std::string data;
  } cases[] = {
      {std::string("\0\x1A", 2), ""},
      {std::string("\0\x1B", 2), "\x1B"},
      {std::string("\0\x1A\x1A", 3), "\x1A\x1A"},
      {std::string("\0\0\x1A", 3), std::string("\0\x1A", 2)},
  };
  for (const auto& c : cases) {
    MemorySource file(c.fhk);
    FhkIndex index(file);
    index.Scan(10);
    ASSERT_TRUE(index.complete());
    EXPECT_EQ(index.frontier().decoded, c.data.size());
    EXPECT_EQ(index.frontier().text_rows + (index.frontier().text_column > 0 ? 1 : 0),
              c.data.empty() ? 0u : 1u);
    DataReader reader(index);
    reader.SeekOffset(0);
    EXPECT_EQ(ReadOn(reader, 10), c.data);
    reader.SeekTextRow(0);
    EXPECT_EQ(ReadOn(reader, 10), c.data);
    RecordReader records(index);
    records.SeekRow(0);
    std::vector<RecordRow::Kind> kinds;
    std::uint8_t last = 0;
    for (RecordRow row; records.NextRow(row);) {
      kinds.push_back(row.kind);
      last = row.bytes[0];
    }
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), RecordRow::Kind::kHeader);
    EXPECT_EQ(kinds.back(), RecordRow::Kind::kFinal);
    EXPECT_EQ(last, static_cast<std::uint8_t>(c.fhk.back()));
  }
}

// A letter and a run of line feeds, `count` times.
std::string Units(char letter, int feeds, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.append(1, letter).append(feeds, '\n');
  return s;
}

// A file written again in place while it is shown: a reader that starts
// from a checkpoint whose first bytes differ stops at once with kChanged,
// and one that comes to the end with other counts stops there, giving
// nothing of what it read since its last refill. What it gave is the data
// as it was; bytes written again as they were change nothing.
TEST(FhkIndexTest, AFileWrittenAgainInPlaceIsChanged) {
  const std::string source = Units('x', 5, 2000);
  const std::string data = DataOf(source);
  const std::string fhk = ModelEncoding(source);
  // Every record stays where it was, with other letters and run lengths.
  const std::string other = ModelEncoding(Units('y', 30, 2000));
  ASSERT_EQ(other.size(), fhk.size());
  const struct {
    const char* what;
    std::size_t offset;
    std::string bytes;
    ReadStatus status;
    bool at_once;  // told before any data is given
  } cases[] = {
      {"the same bytes", 0, fhk, ReadStatus::kOk, false},
      {"other letters and runs", 0, other, ReadStatus::kChanged, true},
      // The last run record, before the final byte: 00 04 0A.
      {"the last run's length", fhk.size() - 3, "\x06", ReadStatus::kChanged, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource file(fhk);
    FhkIndex index(file, {8, 512});
    while (!index.complete()) index.Scan(1000);
    DataReader reader(index);
    RecordReader records(index);
    file.Overwrite(c.offset, c.bytes);

    // From the middle to the end.
    reader.SeekTextRow(6000);
    std::string got;
    for (int b; (b = reader.Get()) >= 0;) got += static_cast<char>(b);
    EXPECT_EQ(reader.status(), c.status);
    EXPECT_EQ(reader.Get(), -1) << "stopped for good";
    const std::size_t start = TextRowStarts(data, kTextRowBytes)[6000];
    EXPECT_EQ(got, data.substr(start, got.size()));
    EXPECT_EQ(got.size() == data.size() - start, c.status == ReadStatus::kOk);
    EXPECT_EQ(got.empty(), c.at_once);

    records.SeekRow(2000);
    RecordRow row;
    while (records.NextRow(row)) {
    }
    EXPECT_EQ(records.status(), c.status);
  }
}

TEST(FhkIndexTest, MemoryStaysTheSameWhateverTheSize) {
  // Checkpoints thin out to every other one when full; the spacing doubles.
  const std::string source = NoRuns(300000);
  MemorySource file(ModelEncoding(source));
  FhkIndex index(file, {16, 100});
  while (!index.complete()) index.Scan(1 << 20);
  EXPECT_LE(index.checkpoint_count(), 16u);
  EXPECT_GE(index.checkpoint_count(), 8u);
  EXPECT_GE(index.checkpoint_spacing(), 300000u / 16);
  // The scan read the file once, a window at a time.
  EXPECT_LE(file.reads(), static_cast<int>(300001 / kWindowSize + 2));
}

TEST(FhkIndexTest, AFailedReadOrAShrunkFileStopsTheScan) {
  const std::string fhk = ModelEncoding(NoRuns(200000));
  for (ReadStatus expected : {ReadStatus::kFailed, ReadStatus::kShrunk}) {
    MemorySource file(fhk);
    if (expected == ReadStatus::kFailed) {
      file.FailFrom(100000);
    } else {
      file.Truncate(150000);
    }
    FhkIndex index(file);
    for (int i = 0; i < 100 && !index.complete() && index.status() == ReadStatus::kOk; ++i) {
      index.Scan(50000);
    }
    EXPECT_FALSE(index.complete());
    EXPECT_EQ(index.status(), expected);
    EXPECT_LT(index.frontier().encoded, 150000u);
    DataReader reader(index);
    reader.SeekOffset(190000);
    EXPECT_EQ(reader.Get(), -1);
    EXPECT_EQ(reader.status(), expected);
  }
}

}  // namespace
}  // namespace fhk

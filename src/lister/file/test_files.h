// In-memory .fhk files for the lister's tests, and models of its rows worked
// out from the data alone.
#ifndef FHK_LISTER_FILE_TEST_FILES_H_
#define FHK_LISTER_FILE_TEST_FILES_H_

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "encoding/test_sources.h"
#include "lister/file/listed_file.h"

namespace fhk {

// A file held in memory. Its size is fixed at the start, as an opened file's
// is; Truncate() makes it shrink under the reader, Overwrite() changes it in
// place, FailFrom() makes reads that reach `offset` fail (with EIO's
// number, 5).
class MemorySource : public ListedFile {
 public:
  explicit MemorySource(std::string bytes, bool regular = true)
      : bytes_(std::move(bytes)), size_(bytes_.size()), regular_(regular) {}

  std::uint64_t size() const override { return size_; }
  bool regular() const override { return regular_; }
  ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
    ++reads_;
    if (offset + count > fail_from_) {
      error_ = {ListerProblem::kReadFailed, 5, "Input/output error"};
      return ReadStatus::kFailed;
    }
    if (offset + count > bytes_.size()) {
      error_ = {ListerProblem::kShrunk, 0, {}};
      return ReadStatus::kShrunk;
    }
    std::memcpy(buffer, bytes_.data() + offset, count);
    return ReadStatus::kOk;
  }
  // Reads of at most `chunk` bytes in order.
  long ReadNext(std::uint8_t* buffer, std::size_t size, ListerError& error) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - std::min(next_, bytes_.size())});
    if (n > 0 && next_ + n > fail_from_) {
      error = {ListerProblem::kReadFailed, 5, "Input/output error"};
      return -1;
    }
    std::memcpy(buffer, bytes_.data() + next_, n);
    next_ += n;
    return static_cast<long>(n);
  }
  ListerError last_error() const override { return error_; }

  void Truncate(std::size_t size) { bytes_.resize(std::min(size, bytes_.size())); }
  // Writes `bytes` over the content from `offset`, as a program that writes
  // the file again in place does; the size it had at the open stays.
  void Overwrite(std::size_t offset, const std::string& bytes) {
    bytes_.replace(offset, bytes.size(), bytes);
  }
  void SetReadChunk(std::size_t chunk) { chunk_ = chunk; }
  void FailFrom(std::uint64_t offset) { fail_from_ = offset; }
  int reads() const { return reads_; }

 private:
  std::string bytes_;
  std::uint64_t size_;
  bool regular_;
  std::uint64_t fail_from_ = ~std::uint64_t{0};
  int reads_ = 0;
  std::size_t next_ = 0;  // ReadNext's place
  std::size_t chunk_ = ~std::size_t{0};
  ListerError error_;
};

// A .fhk file of literal text around one run of equal bytes, made up as it
// is read, so that a run of gigabytes takes no memory: the data is
// `before`, `length` (at least 4) times `byte`, and `after`. Each piece of
// the file is a unit of bytes repeated: a run record many times over.
class RunFile : public ListedFile {
 public:
  RunFile(const std::string& before, std::uint8_t byte, std::uint64_t length,
          const std::string& after) {
    // Literal bytes never include a 0: it would read as a run record.
    assert(before.find('\0') == std::string::npos && after.find('\0') == std::string::npos);
    assert(length >= 4);
    Add(std::string(1, '\0'), 1);
    if (!before.empty()) Add(before, 1);
    // Without text after it, the run's last byte ends the data as a literal.
    std::uint64_t in_records = after.empty() ? length - 1 : length;
    const auto record = [byte](std::uint64_t count) {
      return std::string{'\0', static_cast<char>(count), static_cast<char>(byte)};
    };
    // Records of 255, and the rest in one or two more that are long enough.
    std::uint64_t rest = in_records % 255;
    std::uint64_t full = in_records / 255;
    if (rest > 0 && rest < 4 && full > 0) {
      --full;
      rest += 255;
    }
    if (full > 0) Add(record(255), full);
    if (rest > 255) {
      Add(record(rest - 4), 1);
      rest = 4;
    }
    if (rest >= 4) Add(record(rest), 1);
    if (rest > 0 && rest < 4) Add(std::string(rest, static_cast<char>(byte)), 1);
    Add(after.empty() ? std::string(1, static_cast<char>(byte)) : after, 1);
  }

  std::uint64_t size() const override { return size_; }
  bool regular() const override { return true; }
  ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) override {
    if (offset + count > size_) return ReadStatus::kShrunk;
    for (const Piece& piece : pieces_) {
      const std::uint64_t end = piece.begin + piece.unit.size() * piece.times;
      for (; count > 0 && offset < end; --count, ++offset) {
        *buffer++ =
            static_cast<std::uint8_t>(piece.unit[(offset - piece.begin) % piece.unit.size()]);
      }
    }
    return ReadStatus::kOk;
  }
  long ReadNext(std::uint8_t*, std::size_t, ListerError& error) override {
    error = {ListerProblem::kReadFailed, 5, "not read in order"};
    return -1;
  }
  ListerError last_error() const override { return {}; }

 private:
  struct Piece {
    std::uint64_t begin;
    std::string unit;
    std::uint64_t times;
  };
  void Add(const std::string& unit, std::uint64_t times) {
    pieces_.push_back({size_, unit, times});
    size_ += unit.size() * times;
  }
  std::vector<Piece> pieces_;
  std::uint64_t size_ = 0;
};

// Where each text row of `data` starts: a row ends after a line feed or once
// it holds `row_bytes` bytes.
inline std::vector<std::size_t> TextRowStarts(const std::string& data, std::size_t row_bytes) {
  std::vector<std::size_t> starts;
  std::size_t column = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (column == 0) starts.push_back(i);
    ++column;
    if (data[i] == '\n' || column == row_bytes) column = 0;
  }
  return starts;
}

struct RecordRowModel {
  std::uint64_t offset;
  std::size_t literals;  // 0 for a run record or the final byte
};

// The records rows of the file the encoder writes for `source`, header first.
inline std::vector<RecordRowModel> RecordRows(const std::string& source) {
  std::vector<RecordRowModel> rows = {{0, 0}};
  std::uint64_t offset = 1;
  for (const ModelRun& run : ModelRuns(source)) {
    if (run.length >= 4) {
      rows.push_back({offset, 0});
      offset += 3;
      continue;
    }
    for (std::size_t i = 0; i < run.length; ++i, ++offset) {
      if (rows.back().literals == 0 || rows.back().literals == 16) {
        rows.push_back({offset, 0});
      }
      ++rows.back().literals;
    }
  }
  rows.push_back({offset, 0});
  return rows;
}

}  // namespace fhk

#endif  // FHK_LISTER_FILE_TEST_FILES_H_

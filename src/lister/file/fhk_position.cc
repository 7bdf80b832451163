#include "lister/file/fhk_position.h"

#include <algorithm>
#include <cstring>

#include "encoding/decoder.h"

namespace fhk {
namespace {

// Text rows: `n` bytes that are not line feeds, and `n` line feeds.
void AddTextBytes(FhkPosition& p, std::uint64_t n) {
  const std::uint64_t total = p.text_column + n;
  p.text_rows += total / kTextRowBytes;
  p.text_column = static_cast<std::uint32_t>(total % kTextRowBytes);
}

void AddLineFeeds(FhkPosition& p, std::uint64_t n) {
  p.text_rows += n;
  p.text_column = 0;
}

// The line feeds among `count` bytes, sixteen at a time where the compiler
// has vectors of them (SSE2, NEON; plain words elsewhere).
std::size_t CountLineFeeds(const std::uint8_t* bytes, std::size_t count) {
  using Lanes = std::uint8_t __attribute__((vector_size(16)));
  // A comparison gives -1 in each lane where it holds.
  using Counts = signed char __attribute__((vector_size(16)));
  Lanes line_feeds;
  std::memset(&line_feeds, '\n', sizeof line_feeds);
  std::size_t found = 0, i = 0;
  while (i + sizeof(Lanes) <= count) {
    // A lane counts at most 127 groups before the lanes are added up.
    Counts sums{};
    const std::size_t groups = std::min<std::size_t>((count - i) / sizeof(Lanes), 127);
    for (std::size_t g = 0; g < groups; ++g, i += sizeof(Lanes)) {
      Lanes lanes;
      std::memcpy(&lanes, bytes + i, sizeof lanes);
      sums -= lanes == line_feeds;
    }
    for (std::size_t lane = 0; lane < sizeof(Lanes); ++lane) {
      found += static_cast<std::size_t>(sums[lane]);
    }
  }
  for (; i < count; ++i) found += bytes[i] == '\n' ? 1 : 0;
  return found;
}

// Text of no more than kTextRowBytes bytes: the rows between its first and
// its last line feed are shorter than a whole row, so that only the line
// feeds end rows there, and the bytes around them go as any others.
void AddShortText(FhkPosition& p, const std::uint8_t* bytes, std::size_t count) {
  const std::size_t line_feeds = CountLineFeeds(bytes, count);
  if (line_feeds == 0) {
    AddTextBytes(p, count);
    return;
  }
  const auto* first = static_cast<const std::uint8_t*>(std::memchr(bytes, '\n', count));
  std::size_t after_last = 0;  // the bytes after the last line feed
  while (bytes[count - 1 - after_last] != '\n') ++after_last;
  AddTextBytes(p, static_cast<std::size_t>(first - bytes));
  AddLineFeeds(p, line_feeds);
  AddTextBytes(p, after_last);
}

void AddText(FhkPosition& p, const std::uint8_t* bytes, std::size_t count) {
  // A line at a time was a call of memchr for every line: most of the time
  // of a scan of short lines.
  while (count > 0) {
    const std::size_t n = std::min<std::size_t>(count, kTextRowBytes);
    AddShortText(p, bytes, n);
    bytes += n;
    count -= n;
  }
}

// Records rows: a run record and the final byte each have a row of their
// own, after the row of literals under way.
void AddRecordRow(FhkPosition& p) {
  p.record_rows += (p.record_literals > 0 ? 1 : 0) + 1;
  p.record_literals = 0;
}

// A row's start is passed once the row has a byte; it is reached when all
// rows before it are complete.
int CompareToRow(std::uint64_t complete, std::uint32_t under_way, std::uint64_t row) {
  if (complete > row || (complete == row && under_way > 0)) return 1;
  return complete == row ? 0 : -1;
}

}  // namespace

void AdvanceLiterals(FhkPosition& p, const std::uint8_t* bytes, std::size_t count) {
  p.encoded += count;
  p.decoded += count;
  AddText(p, bytes, count);
  const std::uint64_t literals = p.record_literals + std::uint64_t{count};
  p.record_rows += literals / kRecordRowLiterals;
  p.record_literals = static_cast<std::uint32_t>(literals % kRecordRowLiterals);
}

void AdvanceRun(FhkPosition& p, std::uint8_t byte, std::uint8_t count) {
  p.encoded += 3;
  p.decoded += count;
  if (byte == '\n') {
    AddLineFeeds(p, count);
  } else {
    AddTextBytes(p, count);
  }
  AddRecordRow(p);
}

std::uint64_t FinalDataBytes(const FhkPosition& p, std::uint8_t byte) {
  return IsEmptySourceEncoding(p.encoded + 1, byte) ? 0 : 1;
}

void AdvanceFinal(FhkPosition& p, std::uint8_t byte) {
  const std::uint64_t data = FinalDataBytes(p, byte);
  p.encoded += 1;
  p.decoded += data;
  AddText(p, &byte, static_cast<std::size_t>(data));
  AddRecordRow(p);
}

int CompareToOffset(const FhkPosition& p, std::uint64_t offset) {
  return p.decoded < offset ? -1 : p.decoded == offset ? 0 : 1;
}

int CompareToTextRow(const FhkPosition& p, std::uint64_t row) {
  return CompareToRow(p.text_rows, p.text_column, row);
}

int CompareToRecordRow(const FhkPosition& p, std::uint64_t row) {
  return CompareToRow(p.record_rows, p.record_literals, row);
}

}  // namespace fhk

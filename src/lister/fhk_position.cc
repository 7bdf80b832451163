#include "lister/fhk_position.h"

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

void AddText(FhkPosition& p, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const void* lf = std::memchr(bytes, '\n', count);
    if (lf == nullptr) {
      AddTextBytes(p, count);
      return;
    }
    const std::size_t before =
        static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - bytes);
    AddTextBytes(p, before);
    AddLineFeeds(p, 1);
    bytes += before + 1;
    count -= before + 1;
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

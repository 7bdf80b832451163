/*
 * Shows the encoded file a record a row, and turns rows into data offsets and back. Draw collects
 * rows from records_ into rows_, then passes literals to DrawLiterals and the other kinds to
 * DrawRecord. Two kinds of offset run side by side: record.offset counts file bytes and goes on
 * the screen and into shown_, while record.data_offset counts decoded bytes and is what
 * OffsetOfRow returns and the mark is compared with.
 */
#include "lister/views/records_view.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "common/hex_digit.h"
#include "lister/core/lister_texts.h"
#include "lister/file/data_place.h"
#include "lister/views/hex_view.h"

namespace fhk {
namespace {

// A cell between quotes: 'A'.
std::string Quoted(std::uint8_t cell) { return std::string("'") + static_cast<char>(cell) + "'"; }

std::string HexByte(std::uint8_t byte) { return {HexDigit(byte >> 4), HexDigit(byte)}; }

}  // namespace

RecordsView::RecordsView(FhkIndex& index)
    : index_(index),
      records_(index),
      places_(index.source()),
      layout_{HexOffsetDigits(index.file_size()), static_cast<int>(kRecordRowLiterals)} {}

std::string_view RecordsView::name() const { return kViewRecordsName; }
std::string_view RecordsView::row_label() const { return kStatusRecord; }

std::uint64_t RecordsView::KnownRows() const {
  const FhkPosition& f = index_.frontier();
  // Literals at the frontier that don't yet fill a row count as one more: 7 rows and 3 literals
  // make 8.
  return f.record_rows + (f.record_literals > 0 ? 1 : 0);
}

ReadStatus RecordsView::status() const {
  // The drawing reader's failure takes precedence; the lookup reader is asked only when that one
  // is fine.
  return records_.status() != ReadStatus::kOk ? records_.status() : places_.status();
}

std::uint64_t RecordsView::OffsetOfRow(std::uint64_t row) {
  records_.SeekRow(row);
  RecordRow record;
  // With no such row, the answer is the end of the data decoded so far.
  return records_.NextRow(record) ? record.data_offset : index_.frontier().decoded;
}

std::uint64_t RecordsView::RowOfOffset(std::uint64_t offset) {
  // The start of the data is the start of the file: the header's row.
  if (offset == 0) return 0;
  if (std::optional<ByteRows> rows = RowsOfByte(index_, places_, offset)) return rows->record_row;
  // Past the end: the final byte's row, the last.
  const FhkPosition& end = places_.position();
  // Uses the position the lookup above left places_ at, so it must come after that call.
  return end.record_rows > 0 ? end.record_rows - 1 : 0;
}

void RecordsView::Draw(const Place& top, std::uint64_t, Frame& frame, int first_row, int count) {
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  // The rows shown and the one after them: a UTF-8 character that a row of
  // literals begins may end in the next.
  records_.SeekRow(top.row);
  rows_.clear();
  // The <= lets one row more than the screen holds in: for a count of 24, up to 25 rows are kept
  // and 24 drawn.
  for (RecordRow record; static_cast<int>(rows_.size()) <= count && records_.NextRow(record);) {
    rows_.push_back(record);
  }
  // Stays empty when there is no row to show, so offsets from an earlier Draw don't linger.
  shown_ = {};
  for (int i = 0; i < count && static_cast<std::size_t>(i) < rows_.size(); ++i) {
    const RecordRow& record = rows_[static_cast<std::size_t>(i)];
    if (i == 0) shown_.begin = record.offset;
    shown_.end = record.offset + record.size;
    if (record.kind == RecordRow::Kind::kLiterals) {
      DrawLiterals(frame, first_row + i, static_cast<std::size_t>(i));
    } else {
      DrawRecord(frame, first_row + i, record);
    }
  }
}

void RecordsView::DrawLiterals(Frame& frame, int row, std::size_t i) const {
  const RecordRow& record = rows_[i];
  // A UTF-8 character has at most 4 bytes, so one that begins on the row's last byte needs 3 from
  // the next row.
  std::uint8_t bytes[kRecordRowLiterals + 3];
  std::memcpy(bytes, record.bytes, record.size);
  std::size_t size = record.size;
  // Only a following literal row lends bytes; those of a run record hold a count, not text.
  if (i + 1 < rows_.size() && rows_[i + 1].kind == RecordRow::Kind::kLiterals) {
    const RecordRow& next = rows_[i + 1];
    const std::size_t more = std::min<std::size_t>(next.size, 3);
    std::memcpy(bytes + size, next.bytes, more);
    size += more;
  }
  std::uint8_t cells[kRecordRowLiterals];
  // The span includes the borrowed bytes so that a split character can be decoded, but cells are
  // wanted for this row's own bytes only.
  HexCharCells(charset_, std::span(bytes, size), record.size, cells);
  DrawHexBytes(frame, row, layout_, record.offset, record.bytes, static_cast<int>(record.size),
               cells);
  // The mark is in data offsets, hence data_offset here and the file offset in the call above.
  MarkHexBytes(frame, row, layout_, record.data_offset, static_cast<int>(record.size), mark_, true);
}

void RecordsView::DrawRecord(Frame& frame, int row, const RecordRow& record) const {
  const int label = layout_.CellColumn(0) + 1;
  // A record's bytes in hex, without their cells, and what it stands for.
  DrawHexBytes(frame, row, layout_, record.offset, record.bytes, 0, nullptr);
  for (std::size_t b = 0; b < record.size; ++b) {
    frame.Text(layout_.ByteColumn(static_cast<int>(b)) + 1, row, HexByte(record.bytes[b]),
               kBodyAttribute);
  }
  // The last byte is the one the record stands for: in a run, bytes[1] is the count and the
  // repeated byte comes after it.
  const std::uint8_t byte = record.bytes[record.size - 1];
  const std::uint8_t cell = NextCell(charset_, std::span(&byte, 1), false).cell;
  // A record that stands for bytes of the match shows what it stands for
  // as the match.
  const std::uint64_t stands_for = record.kind == RecordRow::Kind::kRun ? record.bytes[1] : 1;
  // A run of 40 at data offset 100 covers 100 to 139, so a mark beginning at 139 colours it and
  // one beginning at 140 doesn't. The header is left out because it stands for no data, though its
  // offset of 0 could meet a mark at the start.
  const std::uint8_t note =
      record.kind != RecordRow::Kind::kHeader && mark_.Meets(record.data_offset, stands_for)
          ? kMatchAttribute
          : kAccentAttribute;
  switch (record.kind) {
    case RecordRow::Kind::kHeader:
      frame.Text(label, row, kHeaderLabel, kAccentAttribute);
      break;
    case RecordRow::Kind::kRun:
      frame.Text(label, row,
                 std::to_string(record.bytes[1]) + " " + std::string(kTimes) + " " + HexByte(byte) +
                     " " + Quoted(cell),
                 note);
      break;
    case RecordRow::Kind::kFinal:
      frame.Text(label, row, std::string(kFinalLabel) + " " + Quoted(cell), note);
      break;
    // Draw sends literals to DrawLiterals, so there is no note to write here.
    case RecordRow::Kind::kLiterals:
      break;
  }
}

}  // namespace fhk

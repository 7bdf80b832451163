/*
 * Lists the encoded file by its records, a row for the header, each run and the final byte, and
 * rows of up to kRecordRowLiterals bytes for literals. Draw finds the top row through the index,
 * then reads items forward from there, joining pieces of literals into full rows. The index also
 * tells how many rows are known so far.
 */
#include "lister/records_view.h"

#include <cstring>
#include <string>

#include "encoding/fhk_format.h"
#include "lister/hex_view.h"
#include "lister/lister_texts.h"

namespace fhk {
namespace {

// A byte shown as its cell between quotes: 'A'.
std::string Quoted(std::uint8_t byte) { return std::string("'") + static_cast<char>(byte) + "'"; }

std::string HexByte(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

}  // namespace

RecordsView::RecordsView(FhkIndex& index)
    : index_(index), reader_(index.source()), digits_(HexDigitsFor(index.file_size())) {}

std::string_view RecordsView::name() const { return kViewRecordsName; }

// Literals that do not yet fill a row count as one more: record_rows of 5 with 3 literals pending
// gives 6.
std::uint64_t RecordsView::KnownRows() const {
  const FhkPosition& f = index_.frontier();
  return f.record_rows + (f.record_literals > 0 ? 1 : 0);
}

void RecordsView::Draw(std::uint64_t top, std::uint64_t, Frame& frame, int first_row, int count) {
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  const int label = HexCellsColumn(digits_);
  int i = 0;
  // The header is no item of the reader's, so row 0 is drawn by hand and reading starts at the
  // default position for the row after it.
  if (top == 0 && count > 0) {
    const std::uint8_t header = RunMarker;
    DrawHexBytes(frame, first_row, digits_, 0, &header, 0);
    frame.Text(HexByteColumn(digits_, 0), first_row, HexByte(header), kBodyAttribute);
    frame.Text(label, first_row, kHeaderLabel, kAccentAttribute);
    i = 1;
    reader_.Seek(FhkPosition{});
  } else {
    reader_.Seek(FindRecordRow(index_, reader_, top));
  }
  ListedItem item;
  bool unshown = false;  // `item` has been read but not drawn yet
  for (; i < count; ++i) {
    // An item left over from gathering literals is used before Next is called again, or its record
    // would be missing from the list.
    if (!unshown && !reader_.Next(item, kRecordRowLiterals)) break;
    unshown = false;
    const int row = first_row + i;
    // Kept now, since gathering literals below reads later items into the same `item`.
    const std::uint64_t offset = item.before.encoded;
    if (item.kind == FhkItem::Kind::kRun) {
      // A run is three encoded bytes; a count of 5 with byte 0x41 is labelled with 5, kTimes, 41
      // and 'A'.
      const std::uint8_t record[] = {RunMarker, item.count, item.byte};
      DrawHexBytes(frame, row, digits_, offset, record, 0);
      for (int b = 0; b < 3; ++b) {
        frame.Text(HexByteColumn(digits_, b), row, HexByte(record[b]), kBodyAttribute);
      }
      std::string text = std::to_string(item.count) + " " + std::string(kTimes) + " " +
                         HexByte(item.byte) + " " + Quoted(item.byte);
      frame.Text(label, row, text, kAccentAttribute);
      continue;
    }
    if (item.kind == FhkItem::Kind::kFinal) {
      DrawHexBytes(frame, row, digits_, offset, &item.byte, 0);
      frame.Text(HexByteColumn(digits_, 0), row, HexByte(item.byte), kBodyAttribute);
      frame.Text(label, row, std::string(kFinalLabel) + " " + Quoted(item.byte), kAccentAttribute);
      continue;
    }
    // A row of literals can span several items (a read window ends, a
    // checkpoint cuts them); it ends before the next record.
    std::uint8_t bytes[kRecordRowLiterals];
    std::size_t n = item.size;
    std::memcpy(bytes, item.bytes, n);
    // Asking for no more than the room left keeps the copies within `bytes`.
    while (n < kRecordRowLiterals && reader_.Next(item, kRecordRowLiterals - n)) {
      if (item.kind != FhkItem::Kind::kLiterals) {
        unshown = true;
        break;
      }
      std::memcpy(bytes + n, item.bytes, item.size);
      n += item.size;
    }
    DrawHexBytes(frame, row, digits_, offset, bytes, static_cast<int>(n));
  }
}

}  // namespace fhk

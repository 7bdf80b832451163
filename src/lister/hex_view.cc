/*
 * Lays decoded data out as rows of an offset, hex bytes and character cells. Drawing and marking
 * take their columns from the same two functions, so marks stay aligned with the bytes drawn. A
 * redraw seeks the reader to the top row's offset, reads the whole screenful in one call, draws
 * and then marks each row, and leaves the data range on screen in shown_.
 */
#include "lister/hex_view.h"

#include <algorithm>
#include <span>

#include "common/hex_digit.h"
#include "encoding/fhk_format.h"
#include "lister/lister_texts.h"

namespace fhk {
namespace {

void PutHex(Frame& frame, int column, int row, std::uint64_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    frame.Put(column + i, row,
              static_cast<std::uint8_t>(HexDigit(static_cast<unsigned>(value & 15))),
              kBodyAttribute);
    value >>= 4;
  }
}

}  // namespace

int HexDigitsFor(std::uint64_t largest) {
  // The limit of 16 keeps the shift at 60 bits or less; shifting a 64-bit value by 64 is
  // undefined. 0x1FFFFFFFF comes out as 9 digits.
  int digits = 1;
  while (digits < 16 && (largest >> (4 * digits)) != 0) ++digits;
  return digits < 8 ? 8 : digits;
}

// offset, two spaces, 8 bytes, one more space, 8 bytes, two spaces, cells:
// "00000000  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP"
int HexByteColumn(int digits, int i) { return digits + 3 + 3 * i + (i >= 8 ? 1 : 0); }
// With 8 digits, byte 15 starts at column 57, so the cells start at 61, after its two digits and
// two spaces.
int HexCellsColumn(int digits) { return HexByteColumn(digits, kHexRowBytes - 1) + 4; }

void DrawHexBytes(Frame& frame, int row, int digits, std::uint64_t offset,
                  const std::uint8_t* bytes, int count, const std::uint8_t* cells) {
  PutHex(frame, 1, row, offset, digits);
  for (int i = 0; i < count && i < kHexRowBytes; ++i) {
    PutHex(frame, HexByteColumn(digits, i), row, bytes[i], 2);
    if (cells != nullptr) frame.Put(HexCellsColumn(digits) + i, row, cells[i], kBodyAttribute);
  }
}

void MarkHexBytes(Frame& frame, int row, int digits, std::uint64_t offset, int count,
                  DataRange mark, bool cells) {
  // Puts back the byte already in the frame, so DrawHexBytes must have drawn the row first.
  const auto restyle = [&](int column) {
    frame.Put(column, row, frame.At(column, row).byte, kMatchAttribute);
  };
  for (int i = 0; i < count && i < kHexRowBytes; ++i) {
    if (!mark.Meets(offset + static_cast<std::uint64_t>(i))) continue;
    restyle(HexByteColumn(digits, i));
    restyle(HexByteColumn(digits, i) + 1);
    if (cells) restyle(HexCellsColumn(digits) + i);
  }
}

HexView::HexView(FhkIndex& index)
    : index_(index),
      data_(index),
      // A run record of 3 bytes holds at most MaxRunLength data bytes: the
      // largest offset the file can reach, so the column never widens.
      digits_(HexDigitsFor(index.file_size() / 3 * MaxRunLength + 2)) {}

std::string_view HexView::name() const { return kViewHexName; }
std::string_view HexView::row_label() const { return kStatusRow; }

std::uint64_t HexView::KnownRows() const {
  // Rounds up so that a partly filled last row counts: 17 bytes make 2 rows.
  return (index_.frontier().decoded + kHexRowBytes - 1) / kHexRowBytes;
}

void HexView::Draw(std::uint64_t top, std::uint64_t, Frame& frame, int first_row, int count) {
  // The drawing loop stops where the data ends, so rows past it have to be blanked here.
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  const std::uint64_t offset = top * kHexRowBytes;
  data_.SeekOffset(offset);
  shown_.begin = data_.offset();
  // The rows' bytes and the 3 after them, so that a UTF-8 character begun
  // in the last row shows whole.
  bytes_.resize(static_cast<std::size_t>(std::max(count, 0)) * kHexRowBytes + 3);
  const std::size_t n = data_.Read(bytes_.data(), bytes_.size());
  // The 3 extra bytes are not drawn: with 2 rows, 35 bytes read show 32, while 20 show 20.
  const std::size_t shown_bytes = std::min(n, bytes_.size() - 3);
  for (int i = 0; static_cast<std::size_t>(i) * kHexRowBytes < shown_bytes; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kHexRowBytes;
    const std::size_t in_row = std::min<std::size_t>(kHexRowBytes, shown_bytes - at);
    std::uint8_t cells[kHexRowBytes];
    // Cut at n, since bytes_ beyond it can still hold an earlier draw's data.
    HexCharCells(charset_, std::span(bytes_).subspan(at, std::min(in_row + 3, n - at)), in_row,
                 cells);
    DrawHexBytes(frame, first_row + i, digits_, offset + at, bytes_.data() + at,
                 static_cast<int>(in_row), cells);
    MarkHexBytes(frame, first_row + i, digits_, offset + at, static_cast<int>(in_row), mark_, true);
  }
  shown_.end = offset + shown_bytes;
}

}  // namespace fhk

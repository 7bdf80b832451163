/*
 * Shows the decoded data as text and turns offsets into rows and columns. Drawing and column
 * lookup both read a row with ReadRow and lay it out with LayOutTextRow, so they agree on where a
 * byte's cell is. They share the reader `data_` and the buffer `row_`, so each seeks before it
 * reads; `places_` is a separate reader for finding the row of an offset.
 */
#include "lister/text_view.h"

#include <span>

#include "lister/data_place.h"
#include "lister/lister_texts.h"

namespace fhk {

namespace {

constexpr std::uint64_t kTabWidth = 8;

// Lays out a row's bytes from column 0: put(column, cell, first, length)
// for each cell in turn, `length` bytes from `first` the bytes it shows (a
// tab's cells each show the tab); put returning false ends the row.
template <typename Put>
void LayOutTextRow(const std::vector<std::uint8_t>& bytes, Charset charset, Put put) {
  std::uint64_t column = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t byte = bytes[i];
    if (byte == '\n') return;
    // Before a line feed a carriage return takes no cell; elsewhere, or as the last byte of a cut
    // row, it is laid out like other bytes.
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (byte == '\t') {
      // From column 5 the stop is 8, three cells on; from column 8 it is 16, so a tab takes at
      // least one cell.
      const std::uint64_t stop = (column / kTabWidth + 1) * kTabWidth;
      for (; column < stop; ++column) {
        if (!put(column, ' ', i, 1)) return;
      }
      ++i;
      continue;
    }
    // The row holds all the bytes there are to it: a character cut by its
    // end shows as invalid bytes.
    const CellStep step = NextCell(charset, std::span(bytes).subspan(i), false);
    if (!put(column++, step.cell, i, step.length)) return;
    i += step.length;
  }
}

}  // namespace

// ReadRow stops at kTextRowBytes, so the buffer never has to grow after this.
TextView::TextView(FhkIndex& index) : index_(index), data_(index), places_(index.source()) {
  row_.reserve(kTextRowBytes);
}

std::string_view TextView::name() const { return kViewTextName; }
std::string_view TextView::row_label() const { return kStatusRow; }

std::uint64_t TextView::KnownRows() const {
  const FhkPosition& f = index_.frontier();
  return f.text_rows + (f.text_column > 0 ? 1 : 0);
}

ReadStatus TextView::status() const {
  return data_.status() != ReadStatus::kOk ? data_.status() : places_.status();
}

std::uint64_t TextView::OffsetOfRow(std::uint64_t row) {
  data_.SeekTextRow(row);
  return data_.offset();
}

// An offset whose byte is not found gets the last row counted at the place `places_` reached, or
// row 0 if there is none.
std::uint64_t TextView::RowOfOffset(std::uint64_t offset) {
  if (std::optional<ByteRows> rows = RowsOfByte(index_, places_, offset)) return rows->text_row;
  const FhkPosition& end = places_.position();
  const std::uint64_t count = end.text_rows + (end.text_column > 0 ? 1 : 0);
  return count > 0 ? count - 1 : 0;
}

// Reads on from where `data_` stands. The line feed is kept, so a blank line still has one byte
// and an empty `row_` means that nothing more could be read.
void TextView::ReadRow() {
  row_.clear();
  for (int byte; row_.size() < kTextRowBytes && (byte = data_.Get()) >= 0;) {
    row_.push_back(static_cast<std::uint8_t>(byte));
    if (byte == '\n') break;
  }
}

std::uint64_t TextView::ColumnOfOffset(std::uint64_t offset) {
  data_.SeekTextRow(RowOfOffset(offset));
  const std::uint64_t start = data_.offset();
  ReadRow();
  std::uint64_t found = 0;
  // Goes on while a cell's bytes end at or before the offset, and so stops at the first cell
  // showing it. In "a", tab, "b" the tab gives column 1 and the "b" column 8. A line feed has no
  // cell and gives the row's last one.
  LayOutTextRow(row_, charset_,
                [&](std::uint64_t column, std::uint8_t, std::size_t first, std::size_t length) {
                  found = column;
                  return start + first + length <= offset;
                });
  return found;
}

void TextView::Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row, int count) {
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  data_.SeekTextRow(top.row);
  shown_.begin = data_.offset();
  for (int i = 0; i < count; ++i) {
    const std::uint64_t offset = data_.offset();
    ReadRow();
    if (row_.empty()) break;
    DrawTextRow(row_, charset_, left, frame, first_row + i, offset, mark_);
  }
  shown_.end = data_.offset();
}

void DrawTextRow(const std::vector<std::uint8_t>& bytes, Charset charset, std::uint64_t left,
                 Frame& frame, int row, std::uint64_t offset, DataRange mark) {
  const std::uint64_t right = left + static_cast<std::uint64_t>(frame.width());
  // With `left` 8 and a width of 80, columns 8 to 87 land in cells 1 to 80. Columns before `left`
  // are laid out but not put, since tab stops depend on them.
  LayOutTextRow(
      bytes, charset,
      [&](std::uint64_t column, std::uint8_t cell, std::size_t first, std::size_t length) {
        if (column >= right) return false;
        if (column >= left) {
          frame.Put(static_cast<int>(column - left) + 1, row, cell,
                    mark.Meets(offset + first, length) ? kMatchAttribute : kBodyAttribute);
        }
        return true;
      });
}

}  // namespace fhk

/*
 * Shows decoded data as rows of text or as fixed-width records, cut at the window's edge or
 * wrapped. Reading goes through one shared state: LoadRow seeks data_, ReadRow fills row_ and
 * cells_ and leaves data_ at the next row, and RowLines, DrawCells and the offset lookups then
 * work on the row read last. A call that reads a row therefore replaces what those helpers see.
 * places_ is a separate reader for finding rows, so a lookup by offset doesn't move data_ in the
 * middle of a row.
 */
#include "lister/views/text_view.h"

#include <algorithm>

#include "lister/core/lister_texts.h"
#include "lister/file/data_place.h"

namespace fhk {

TextView::TextView(FhkIndex& index) : index_(index), data_(index), places_(index.source()) {
  row_.reserve(kTextRowBytes);
}

std::string_view TextView::name() const { return kViewTextName; }
std::string_view TextView::row_label() const { return kStatusRow; }

std::uint64_t TextView::KnownRows() const {
  const FhkPosition& f = index_.frontier();
  // Rounds up so that a short last record has a row: 1001 bytes at width 100 make 11 rows, 1000
  // make 10.
  if (record_width_ > 0) return (f.decoded + record_width_ - 1) / record_width_;
  // A row begun at the frontier but not yet ended counts too.
  return f.text_rows + (f.text_column > 0 ? 1 : 0);
}

ReadStatus TextView::status() const {
  return data_.status() != ReadStatus::kOk ? data_.status() : places_.status();
}

std::uint64_t TextView::OffsetOfRow(std::uint64_t row) {
  if (record_width_ > 0) {
    // Records are plain arithmetic; past the end, the end once it is known.
    const std::uint64_t offset = row * record_width_;
    // Until the index is complete the end isn't known, so the offset is returned unclamped.
    return index_.complete() ? std::min(offset, index_.frontier().decoded) : offset;
  }
  data_.SeekTextRow(row);
  return data_.offset();
}

std::uint64_t TextView::RowOfOffset(std::uint64_t offset) {
  if (record_width_ > 0) {
    const std::uint64_t row = offset / record_width_;
    const std::uint64_t rows = KnownRows();
    return index_.complete() && rows > 0 ? std::min(row, rows - 1) : row;
  }
  if (std::optional<ByteRows> rows = RowsOfByte(index_, places_, offset)) return rows->text_row;
  // The failed lookup has left places_ where it stopped, and the last row is worked out from
  // there.
  const FhkPosition& end = places_.position();
  const std::uint64_t count = end.text_rows + (end.text_column > 0 ? 1 : 0);
  return count > 0 ? count - 1 : 0;
}

std::uint64_t TextView::OffsetOfPlace(const Place& place) {
  // A row's first line starts at the row's own offset, so the row needn't be read and laid out.
  if (!wrap_ || place.line == 0) return OffsetOfRow(place.row);
  const std::uint64_t start = LoadRow(place.row);
  return start + FirstByteOfLine(cells_, row_.size(), place.line, columns_);
}

ListView::Place TextView::PlaceOfOffset(std::uint64_t offset) {
  const std::uint64_t row = RowOfOffset(offset);
  if (!wrap_) return {row, 0};
  const std::uint64_t start = LoadRow(row);
  // The offsets are unsigned: without this test, offset - start would wrap round to a huge index.
  if (offset < start) return {row, 0};
  return {row, LineOfByte(cells_, static_cast<std::size_t>(offset - start), columns_)};
}

bool TextView::SetWidth(int columns) {
  columns = std::max(columns, 1);
  // The width is stored even when wrapping is off, so it is already right if wrapping is turned on
  // later.
  const bool changed = wrap_ && columns != columns_;
  columns_ = columns;
  return changed;
}

std::uint64_t TextView::ColumnOfOffset(std::uint64_t offset) {
  const std::uint64_t start = LoadRow(RowOfOffset(offset));
  return offset < start ? 0 : CellOfByte(cells_, static_cast<std::size_t>(offset - start));
}

void TextView::DrawCells(std::uint64_t from, std::uint64_t start, Frame& frame, int row) const {
  // When the row is scrolled off entirely, end is not above from and nothing is drawn.
  const std::uint64_t end =
      std::min<std::uint64_t>(cells_.size(), from + static_cast<std::uint64_t>(frame.width()));
  for (std::uint64_t i = from; i < end; ++i) {
    const TextCell& c = cells_[static_cast<std::size_t>(i)];
    frame.Put(static_cast<int>(i - from) + 1, row, c.cell,
              mark_.Meets(start + c.byte, c.length) ? kMatchAttribute : kBodyAttribute);
  }
}

bool TextView::ReadRow() {
  row_.clear();
  if (record_width_ > 0) {
    row_.resize(record_width_);
    // The second resize cuts the row to the bytes really read, so a short last record has no
    // padding and the end of the data gives an empty row.
    row_.resize(data_.Read(row_.data(), row_.size()));
  } else {
    for (int byte; row_.size() < kTextRowBytes && (byte = data_.Get()) >= 0;) {
      // The line feed is stored before the loop stops, so row_.size() stays the full distance to
      // the next row.
      row_.push_back(static_cast<std::uint8_t>(byte));
      if (byte == '\n') break;
    }
  }
  LayOutTextRow(row_, charset_, record_width_ > 0, cells_);
  return !row_.empty();
}

std::uint64_t TextView::LoadRow(std::uint64_t row) {
  if (record_width_ > 0) {
    data_.SeekOffset(row * record_width_);
  } else {
    data_.SeekTextRow(row);
  }
  // Must be taken before ReadRow, which moves data_ past the row.
  const std::uint64_t start = data_.offset();
  ReadRow();
  return start;
}

void TextView::Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row, int count) {
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  if (record_width_ > 0) {
    data_.SeekOffset(top.row * record_width_);
  } else {
    data_.SeekTextRow(top.row);
  }
  shown_ = {data_.offset(), data_.offset()};
  const auto width = static_cast<std::uint64_t>(columns_);
  // Only the top row can start partway through; skip is cleared once that row is drawn.
  std::uint64_t skip = wrap_ ? top.line : 0;
  for (int line = 0; line < count;) {
    const std::uint64_t start = data_.offset();
    if (!ReadRow()) break;
    if (!wrap_) {
      const int row = first_row + line++;
      DrawCells(left, start, frame, row);
      // A window of one column keeps its one cell for the text.
      if (frame.width() > 1 && cells_.size() > left + static_cast<std::uint64_t>(frame.width())) {
        frame.Put(frame.width(), row, kCutMark, kAccentAttribute);
      }
      shown_.end = data_.offset();
      continue;
    }
    const std::uint64_t lines = RowLines();
    // The place may name a line the row no longer has, for instance after the window grew wider;
    // the last line is used then. This relies on RowLines being at least 1.
    skip = std::min(skip, lines - 1);
    if (line == 0) shown_.begin = start + FirstByteOfLine(cells_, row_.size(), skip, columns_);
    std::uint64_t l = skip;
    for (; l < lines && line < count; ++l) DrawCells(l * width, start, frame, first_row + line++);
    // l is now the first line not drawn, so the end is right even where the screen ran out in the
    // middle of a row.
    shown_.end = start + FirstByteOfLine(cells_, row_.size(), l, columns_);
    skip = 0;
  }
}

std::uint64_t TextView::Down(Place& place, std::uint64_t lines) {
  if (!wrap_) return ListView::Down(place, lines);
  LoadRow(place.row);
  if (row_.empty()) return 0;
  std::uint64_t moved = 0;
  std::uint64_t row = place.row;
  std::uint64_t line = std::min(place.line, RowLines() - 1);
  while (moved < lines) {
    const std::uint64_t left_in_row = RowLines() - 1 - line;
    if (lines - moved <= left_in_row) {
      line += lines - moved;
      moved = lines;
      break;
    }
    // To the row's last line, and on to the next row's first.
    const std::uint64_t last = RowLines() - 1;
    // last was taken beforehand because this call replaces cells_, after which RowLines counts
    // another row. At the end of the data the place stays on that last line.
    if (!ReadRow()) {
      moved += left_in_row;
      line = last;
      break;
    }
    moved += left_in_row + 1;
    ++row;
    line = 0;
  }
  place = {row, line};
  return moved;
}

std::uint64_t TextView::Up(Place& place, std::uint64_t lines) {
  if (!wrap_) return ListView::Up(place, lines);
  if (place.line >= lines) {
    place.line -= lines;
    return lines;
  }
  std::uint64_t moved = place.line;
  // Each row above takes a line at least: this many rows back are enough.
  const std::uint64_t need = lines - moved;
  const std::uint64_t first = place.row > need ? place.row - need : 0;
  std::vector<std::uint64_t> counts;  // the lines of rows first.. place.row - 1
  if (first < place.row) {
    LoadRow(first);
    // One seek is enough, as each ReadRow goes on where the one before stopped.
    for (std::uint64_t r = first; r < place.row && !row_.empty(); ++r) {
      counts.push_back(RowLines());
      ReadRow();
    }
  }
  std::uint64_t row = place.row;
  std::uint64_t line = 0;
  for (; moved < lines && !counts.empty(); counts.pop_back()) {
    // Into the last line of the row above, then up within it.
    --row;
    ++moved;
    line = counts.back() - 1;
    const std::uint64_t within = std::min(lines - moved, line);
    line -= within;
    moved += within;
  }
  place = {row, line};
  return moved;
}

ListView::Place TextView::LastLine() {
  if (!wrap_) return ListView::LastLine();
  const std::uint64_t rows = KnownRows();
  const std::uint64_t last = rows > 0 ? rows - 1 : 0;
  // Loaded only so that RowLines counts this row's lines.
  LoadRow(last);
  return {last, RowLines() - 1};
}

}  // namespace fhk

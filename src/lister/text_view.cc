#include "lister/text_view.h"

#include <span>

#include "lister/data_place.h"
#include "lister/lister_texts.h"

namespace fhk {

namespace {
constexpr std::uint64_t kTabWidth = 8;
}  // namespace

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

std::uint64_t TextView::RowOfOffset(std::uint64_t offset) {
  if (std::optional<ByteRows> rows = RowsOfByte(index_, places_, offset)) return rows->text_row;
  const FhkPosition& end = places_.position();
  const std::uint64_t count = end.text_rows + (end.text_column > 0 ? 1 : 0);
  return count > 0 ? count - 1 : 0;
}

void TextView::Draw(std::uint64_t top, std::uint64_t left, Frame& frame, int first_row, int count) {
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  data_.SeekTextRow(top);
  shown_.begin = data_.offset();
  for (int i = 0; i < count; ++i) {
    const std::uint64_t offset = data_.offset();
    row_.clear();
    for (int byte; row_.size() < kTextRowBytes && (byte = data_.Get()) >= 0;) {
      row_.push_back(static_cast<std::uint8_t>(byte));
      if (byte == '\n') break;
    }
    if (row_.empty()) break;
    DrawTextRow(row_, charset_, left, frame, first_row + i, offset, mark_);
  }
  shown_.end = data_.offset();
}

void DrawTextRow(const std::vector<std::uint8_t>& bytes, Charset charset, std::uint64_t left,
                 Frame& frame, int row, std::uint64_t offset, DataRange mark) {
  const std::uint64_t right = left + static_cast<std::uint64_t>(frame.width());
  std::uint64_t column = 0;
  bool marked = false;  // the character under way
  auto put = [&](std::uint8_t cell) {
    if (column >= left && column < right) {
      frame.Put(static_cast<int>(column - left) + 1, row, cell,
                marked ? kMatchAttribute : kBodyAttribute);
    }
    ++column;
  };
  for (std::size_t i = 0; i < bytes.size() && column < right;) {
    const std::uint8_t byte = bytes[i];
    if (byte == '\n') break;
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
      continue;
    }
    marked = mark.Meets(offset + i);
    if (byte == '\t') {
      const std::uint64_t stop = (column / kTabWidth + 1) * kTabWidth;
      while (column < stop) put(' ');
      ++i;
      continue;
    }
    // The row holds all the bytes there are to it: a character cut by its
    // end shows as invalid bytes.
    const CellStep step = NextCell(charset, std::span(bytes).subspan(i), false);
    marked = mark.Meets(offset + i, step.length);
    put(step.cell);
    i += step.length;
  }
}

}  // namespace fhk

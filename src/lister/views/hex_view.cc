#include "lister/views/hex_view.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>
#include <utility>

#include "common/hex_digit.h"
#include "encoding/fhk_format.h"
#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

void PutHex(Frame& frame, int column, int row, std::uint64_t value, int digits,
            std::uint8_t attribute) {
  for (int i = digits - 1; i >= 0; --i) {
    frame.Put(column + i, row,
              static_cast<std::uint8_t>(HexDigit(static_cast<unsigned>(value & 15))), attribute);
    value >>= 4;
  }
}

}  // namespace

void DrawHexBytes(Frame& frame, int row, const HexLayout& layout, std::uint64_t offset,
                  const std::uint8_t* bytes, int count, const std::uint8_t* cells) {
  PutHex(frame, 1, row, offset, layout.digits, kBodyAttribute);
  for (int i = 0; i < count && i < layout.bytes_per_row; ++i) {
    const ByteClass byte_class = ClassOfByte(bytes[i]);
    const std::uint8_t attribute =
        byte_class == ByteClass::kHigh ? kAccentAttribute : kBodyAttribute;
    PutHex(frame, layout.ByteColumn(i) + 1, row, bytes[i], 2, attribute);
    if (cells == nullptr) continue;
    frame.Put(layout.CellColumn(i) + 1, row, byte_class == ByteClass::kNul ? kNulCell : cells[i],
              attribute);
  }
}

void MarkHexBytes(Frame& frame, int row, const HexLayout& layout, std::uint64_t offset, int count,
                  DataRange mark, bool cells) {
  const auto restyle = [&](int column) {
    frame.Put(column, row, frame.At(column, row).byte, kMatchAttribute);
  };
  for (int i = 0; i < count && i < layout.bytes_per_row; ++i) {
    if (!mark.Meets(offset + static_cast<std::uint64_t>(i))) continue;
    restyle(layout.ByteColumn(i) + 1);
    restyle(layout.ByteColumn(i) + 2);
    if (cells) restyle(layout.CellColumn(i) + 1);
  }
}

HexView::HexView(FhkIndex& index)
    : index_(index),
      data_(index),
      // A run record of 3 bytes holds at most MaxRunLength data bytes: the
      // largest offset the file can reach, so the column never widens while
      // the file is read (it narrows once the data's size is known).
      reach_(index.file_size() / 3 * MaxRunLength + 2),
      layout_(ChooseHexLayout(0, reach_)) {}

std::string_view HexView::name() const { return kViewHexName; }
std::string_view HexView::row_label() const { return kStatusRow; }

std::uint64_t HexView::KnownRows() const {
  return (index_.frontier().decoded + RowBytes() - 1) / RowBytes();
}

bool HexView::SetWidth(int columns) {
  // Once the data's size is known, the offsets take only the digits it
  // needs.
  const HexLayout layout =
      ChooseHexLayout(columns, index_.complete() ? index_.frontier().decoded : reach_);
  const bool changed = layout.bytes_per_row != layout_.bytes_per_row;
  layout_ = layout;
  return changed;
}

std::uint64_t HexView::ReachRows() const {
  return std::max<std::uint64_t>(kSqueezeReach / RowBytes(), 1);
}

std::size_t HexView::Fill(std::size_t want) {
  assert(want <= sizeof buffer_);
  if (have_ - next_ < want) {
    std::memmove(buffer_, buffer_ + next_, have_ - next_);
    have_ -= next_;
    next_ = 0;
    have_ += data_.Read(buffer_ + have_, want - have_);
  }
  return std::min(have_ - next_, want);
}

std::uint64_t HexView::SkipRepeats(std::span<const std::uint8_t> row, std::uint64_t most) {
  const std::size_t row_bytes = row.size();
  std::uint64_t skipped = 0;
  while (skipped < most) {
    const std::uint64_t wanted =
        std::min<std::uint64_t>(most - skipped, sizeof buffer_ / row_bytes);
    const std::size_t rows = Fill(static_cast<std::size_t>(wanted) * row_bytes) / row_bytes;
    const std::uint8_t* at = buffer_ + next_;
    std::size_t same = 0;
    if (rows > 0 && std::memcmp(at, row.data(), row_bytes) == 0) {
      // Rows each equal to the one before them: one comparison for the block.
      same = std::memcmp(at + row_bytes, at, (rows - 1) * row_bytes) == 0 ? rows : 1;
      while (same < rows && std::memcmp(at + same * row_bytes, row.data(), row_bytes) == 0) ++same;
    }
    next_ += same * row_bytes;
    skipped += same;
    if (same < wanted) break;  // another row, or the end of the data
  }
  return skipped;
}

template <typename OnLine>
void HexView::WalkLines(std::uint64_t top, bool squeeze, OnLine&& on_line) {
  const std::size_t row_bytes = static_cast<std::size_t>(layout_.bytes_per_row);
  const std::uint64_t reach_rows = ReachRows();
  data_.SeekOffset(top * RowBytes());
  next_ = have_ = 0;
  squeezer_.Restart();
  // The `*` under way, given once its last row is known, and the row it
  // repeats.
  Line star{};
  bool starred = false;
  std::uint8_t repeated[32];
  for (std::uint64_t row = top;; ++row) {
    // The row and the 3 bytes after it.
    const std::size_t at_hand = Fill(row_bytes + 3);
    const std::size_t in_row = std::min(at_hand, row_bytes);
    if (in_row == 0) {
      if (starred) on_line(star);
      return;
    }
    const std::span<const std::uint8_t> bytes(buffer_ + next_, in_row);
    const std::span<const std::uint8_t> after(buffer_ + next_ + in_row, at_hand - in_row);
    // A row shows again at every reach, counted from the data's start, so
    // that the lines below a row are the same whichever row is at the top.
    if (row % reach_rows == 0) squeezer_.Restart();
    const HexRowShow show = squeeze ? squeezer_.Next(bytes) : HexRowShow::kRow;
    bool more = true;
    if (show == HexRowShow::kStar) {
      // A `*` follows a row that shows, never another `*`; its rows are
      // whole (only the data's last row is short, and it repeats none).
      assert(!starred && in_row == row_bytes);
      star = Line{row, row, true, {}, {}};
      starred = true;
      std::memcpy(repeated, bytes.data(), in_row);
    } else if (show == HexRowShow::kRow) {
      if (std::exchange(starred, false)) more = on_line(star);
      if (more) more = on_line(Line{row, row, false, bytes, after});
    }
    next_ += in_row;
    if (!more) return;
    if (starred) {
      // The rest of the run up to the next reach is hidden: taken a block
      // at a time, so that a run of gigabytes is read at memory's speed.
      row += SkipRepeats(std::span(repeated, row_bytes), reach_rows - 1 - row % reach_rows);
      star.last = row;
    }
  }
}

void HexView::Draw(const Place& top, std::uint64_t, Frame& frame, int first_row, int count) {
  for (int i = 0; i < count; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  shown_ = {top.row * RowBytes(), top.row * RowBytes()};
  if (count <= 0) return;
  int line = 0;
  WalkLines(top.row, squeeze_, [&](const Line& l) {
    const int row = first_row + line;
    if (l.star) {
      frame.Put(1, row, '*', kBodyAttribute);
      // The rows a `*` stands for are whole: only the last row is short.
      shown_.end = (l.last + 1) * RowBytes();
    } else {
      std::uint8_t cells[32];
      std::uint8_t with_after[32 + 3];
      std::memcpy(with_after, l.bytes.data(), l.bytes.size());
      std::memcpy(with_after + l.bytes.size(), l.after.data(), l.after.size());
      HexCharCells(charset_, std::span(with_after, l.bytes.size() + l.after.size()), l.bytes.size(),
                   cells);
      DrawHexBytes(frame, row, layout_, l.row * RowBytes(), l.bytes.data(),
                   static_cast<int>(l.bytes.size()), cells);
      MarkHexBytes(frame, row, layout_, l.row * RowBytes(), static_cast<int>(l.bytes.size()), mark_,
                   true);
      shown_.end = l.row * RowBytes() + l.bytes.size();
    }
    return ++line < count;
  });
}

std::uint64_t HexView::Down(Place& place, std::uint64_t lines) {
  if (!squeeze_) return ListView::Down(place, lines);
  if (lines == 0) return 0;
  // The lines below the top are the screen's; a `*` line's place is the
  // last row it stands for, which the screen then shows at its top.
  std::uint64_t moved = 0;
  bool first = true;
  WalkLines(place.row, true, [&](const Line& l) {
    if (std::exchange(first, false)) return true;
    place = {l.last, 0};
    return ++moved < lines;
  });
  return moved;
}

bool HexView::LineUp(std::uint64_t& row) {
  if (row == 0) return false;
  const std::uint64_t below = row;
  row = below - 1;
  // A row at a reach always shows: the line above it ends at the row above.
  const std::uint64_t reach_rows = ReachRows();
  if (below % reach_rows == 0) return true;
  // Mostly the row above differs from the one below: nothing more to read.
  std::uint8_t above[32];
  std::size_t above_size = 0;
  bool below_repeats = false;
  WalkLines(row, false, [&](const Line& l) {
    if (l.row == row) {
      std::memcpy(above, l.bytes.data(), l.bytes.size());
      above_size = l.bytes.size();
      return true;
    }
    below_repeats = std::equal(l.bytes.begin(), l.bytes.end(), above, above + above_size);
    return false;
  });
  if (!below_repeats) return true;
  // The row below repeats the one above: it is in a `*` line, or ends one.
  // The lines from the reach's row before it are the screen's: the line
  // above is the one before the line that holds the row below.
  WalkLines(row / reach_rows * reach_rows, true, [&](const Line& l) {
    if (l.last >= below) return false;
    row = l.last;
    return true;
  });
  return true;
}

std::uint64_t HexView::Up(Place& place, std::uint64_t lines) {
  if (!squeeze_) return ListView::Up(place, lines);
  std::uint64_t moved = 0;
  std::uint64_t row = place.row;
  while (moved < lines && LineUp(row)) ++moved;
  place = {row, 0};
  return moved;
}

}  // namespace fhk

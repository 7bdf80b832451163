#include "lister/views/hex_view.h"

#include <algorithm>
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

template <typename OnLine>
std::uint64_t HexView::WalkLines(std::uint64_t top, bool squeeze, OnLine&& on_line) {
  const std::size_t row_bytes = static_cast<std::size_t>(layout_.bytes_per_row);
  data_.SeekOffset(top * RowBytes());
  have_ = 0;
  squeezer_.Restart();
  std::uint64_t hidden = 0;  // bytes behind the `*` under way
  std::uint64_t row = top;
  for (;; ++row) {
    // The row and the 3 bytes after it.
    have_ += data_.Read(buffer_ + have_, row_bytes + 3 - have_);
    const std::size_t in_row = std::min(have_, row_bytes);
    if (in_row == 0) return row > top ? row - 1 : top;
    const std::span<const std::uint8_t> bytes(buffer_, in_row);
    const std::span<const std::uint8_t> after(buffer_ + in_row, have_ - in_row);
    const HexRowShow show = squeeze ? squeezer_.Next(bytes) : HexRowShow::kRow;
    bool more = true;
    if (show == HexRowShow::kHidden) {
      hidden += in_row;
      // Far enough into a long run: the next row shows again.
      if (hidden >= kSqueezeReach) squeezer_.Restart();
    } else {
      hidden = show == HexRowShow::kStar ? in_row : 0;
      more = on_line(Line{row, show == HexRowShow::kStar, bytes, after});
    }
    std::memmove(buffer_, buffer_ + in_row, have_ - in_row);
    have_ -= in_row;
    if (!more) return row;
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
    }
    shown_.end = l.row * RowBytes() + l.bytes.size();
    return ++line < count;
  });
}

std::uint64_t HexView::Down(Place& place, std::uint64_t lines) {
  if (!squeeze_) return ListView::Down(place, lines);
  // One walk from the top serves line after line; a `*` line moves as one,
  // to the last row it stands for (the row before the line after it), and
  // the walk starts again from there, as the screen would.
  std::uint64_t moved = 0;
  std::uint64_t row = place.row;
  for (bool again = true; again && moved < lines;) {
    again = false;
    bool first = true, star = false;
    const std::uint64_t last = WalkLines(row, true, [&](const Line& l) {
      if (std::exchange(first, false)) return true;
      if (star) {
        row = l.row - 1;
        ++moved;
        again = true;
        return false;
      }
      if (l.star) {
        star = true;
        return true;
      }
      row = l.row;
      return ++moved < lines;
    });
    // A run that goes on to the end of the data.
    if (star && !again) {
      row = last;
      ++moved;
    }
  }
  place = {row, 0};
  return moved;
}

bool HexView::LineUp(std::uint64_t& row) {
  if (row == 0) return false;
  const std::uint64_t below = row;
  row = below - 1;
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
  // Up from the last row of a run of equal rows (the one a `*` line from
  // above ends at) goes to the run's first row, looked for as far back as a
  // `*` reaches; from any other row, to the row above.
  // Down from a row of a run stops at most this many rows further (where
  // WalkLines shows a row again), so Up goes no further back: Up and Down
  // come back to the same row.
  const std::uint64_t reach_rows = (kSqueezeReach + RowBytes() - 1) / RowBytes();
  const std::uint64_t from = below > reach_rows ? below - reach_rows : 0;
  std::uint64_t run_start = from;
  std::uint8_t previous[32];
  std::size_t previous_size = 0;
  WalkLines(from, false, [&](const Line& l) {
    if (!std::equal(l.bytes.begin(), l.bytes.end(), previous, previous + previous_size)) {
      run_start = l.row;
    }
    std::memcpy(previous, l.bytes.data(), l.bytes.size());
    previous_size = l.bytes.size();
    return l.row < row;
  });
  row = run_start;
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

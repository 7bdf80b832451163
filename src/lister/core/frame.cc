/*
 * Holds the cells in one row-major vector. Put and At check a 1-based position before turning it
 * into an index; Fill and Text draw through Put and RowText reads through At, so a position
 * outside the frame never reaches the vector.
 */
#include "lister/core/frame.h"

#include <algorithm>

namespace fhk {

// cells_ is declared after width_ and height_, so its size comes from the clamped values; a
// negative one would become a huge std::size_t.
Frame::Frame(int width, int height, std::uint8_t attribute)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
             Cell{' ', attribute}) {}

Frame::Cell Frame::At(int column, int row) const {
  if (column < 1 || column > width_ || row < 1 || row > height_) return {};
  return cells_[static_cast<std::size_t>(row - 1) * width_ + (column - 1)];
}

void Frame::Put(int column, int row, std::uint8_t byte, std::uint8_t attribute) {
  if (column < 1 || column > width_ || row < 1 || row > height_) return;
  cells_[static_cast<std::size_t>(row - 1) * width_ + (column - 1)] = {byte, attribute};
}

void Frame::Fill(int row, int left, int right, std::uint8_t byte, std::uint8_t attribute) {
  // Clamping first keeps a wide range from looping past the row; Put still checks `row`.
  for (int column = std::max(left, 1); column <= std::min(right, width_); ++column) {
    Put(column, row, byte, attribute);
  }
}

int Frame::Text(int column, int row, std::string_view text, std::uint8_t attribute) {
  for (char c : text) Put(column++, row, static_cast<std::uint8_t>(c), attribute);
  return column;
}

std::string Frame::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= width_; ++column) text += static_cast<char>(At(column, row).byte);
  return text;
}

}  // namespace fhk

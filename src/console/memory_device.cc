/*
 * Holds the screen as a row-major array of cells and the keys as a queue, and answers the console
 * calls from them without a real console. Positions count from 1,1 and are clipped or refused at
 * the buffer's edges before At turns them into an index. Events join the back of the queue and
 * ReadInput takes them from the front, while waits and sleeps are noted in lists that a test can
 * read back.
 */
#include "console/memory_device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fhk {

MemoryDevice::MemoryDevice(std::int32_t width, std::int32_t height, std::uint8_t attribute)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      cells_(static_cast<std::size_t>(width_) * height_, Cell{' ', attribute}),
      window_{1, 1, width_, height_},
      attributes_(attribute) {}

void MemoryDevice::Resize(std::int32_t width, std::int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::vector<Cell> cells(static_cast<std::size_t>(width) * height, Cell{' ', attributes_});
  for (std::int32_t row = 1; row <= std::min(height, height_); ++row) {
    for (std::int32_t column = 1; column <= std::min(width, width_); ++column) {
      cells[static_cast<std::size_t>(row - 1) * width + (column - 1)] = At({column, row});
    }
  }
  // The size changes after the copy because At works with the old width_. Going from 80 to 40
  // columns, the cell at column 1 of row 2 moves from index 80 to 40.
  cells_ = std::move(cells);
  width_ = width;
  height_ = height;
}

void MemoryDevice::Fill(std::uint8_t byte, std::uint8_t attribute) {
  std::fill(cells_.begin(), cells_.end(), Cell{byte, attribute});
}

bool MemoryDevice::Contains(CellPos pos) const {
  return pos.column >= 1 && pos.column <= width_ && pos.row >= 1 && pos.row <= height_;
}

// Checks nothing: pos must lie inside the buffer, which the callers ensure by Contains or by
// clamping.
MemoryDevice::Cell& MemoryDevice::At(CellPos pos) {
  return cells_[static_cast<std::size_t>(pos.row - 1) * width_ + (pos.column - 1)];
}

MemoryDevice::Cell MemoryDevice::CellAt(CellPos pos) const {
  if (!Contains(pos)) return Cell{};
  return cells_[static_cast<std::size_t>(pos.row - 1) * width_ + (pos.column - 1)];
}

std::string MemoryDevice::RowText(std::int32_t row, std::int32_t left, std::int32_t right) const {
  std::string text;
  for (std::int32_t column = left; column <= right; ++column) {
    text.push_back(static_cast<char>(CellAt({column, row}).byte));
  }
  return text;
}

bool MemoryDevice::QueryScreen(ScreenInfo& info) {
  if (query_fails_) return false;
  info.width = width_;
  info.height = height_;
  info.window = window_;
  info.cursor = cursor_;
  info.attributes = attributes_;
  return true;
}

void MemoryDevice::SetCursor(CellPos pos) {
  if (Contains(pos)) cursor_ = pos;
}

void MemoryDevice::FillRow(std::int32_t row, std::int32_t left, std::int32_t right,
                           std::uint8_t byte, std::uint8_t attribute) {
  if (row < 1 || row > height_) return;
  for (std::int32_t column = std::max(left, 1); column <= std::min(right, width_); ++column) {
    At({column, row}) = Cell{byte, attribute};
  }
}

void MemoryDevice::PutCell(CellPos pos, std::uint8_t byte, std::uint8_t attribute) {
  if (Contains(pos)) At(pos) = Cell{byte, attribute};
}

void MemoryDevice::ScrollUp(CellRect rect, std::uint8_t fill_attribute) {
  CellRect r{std::max(rect.left, 1), std::max(rect.top, 1), std::min(rect.right, width_),
             std::min(rect.bottom, height_)};
  if (r.left > r.right || r.top > r.bottom) return;
  // Top row first, so each row is copied up before it is overwritten. The bottom row has none
  // below it within the rectangle and is blanked instead.
  for (std::int32_t row = r.top; row < r.bottom; ++row) {
    for (std::int32_t column = r.left; column <= r.right; ++column) {
      At({column, row}) = At({column, row + 1});
    }
  }
  FillRow(r.bottom, r.left, r.right, ' ', fill_attribute);
}

bool MemoryDevice::ReadInput(InputEvent& event) {
  if (input_.empty()) return false;
  event = input_.front();
  input_.pop_front();
  return true;
}

bool MemoryDevice::WaitForInput(int timeout_ms) {
  waits_.push_back(timeout_ms);
  // The hook runs before the queue is tested, so an event it pushes counts as arrived.
  if (wait_hook_) wait_hook_(timeout_ms);
  if (input_.empty() && input_ended_) return false;
  if (input_.empty() && timeout_ms < 0) {
    // Nothing can ever arrive here: stop loudly instead of hanging (a test
    // that forgot to queue a key fails at once with this message).
    std::fputs("fhk: memory console: waiting for a key with no input queued\n", stderr);
    std::abort();
  }
  // Also true for a time-out of 0 or more with nothing queued; ReadInput then tells whether there
  // is an event.
  return true;
}

void MemoryDevice::Sleep(int milliseconds) {
  sleeps_.push_back(milliseconds);
  if (sleep_hook_) sleep_hook_(milliseconds);
}

}  // namespace fhk

#include "console/screen_writer.h"

#include <algorithm>

#include "console/pc_keyboard.h"

namespace fhk {

void ScreenWriter::Put(std::uint8_t byte) {
  switch (byte) {
    case control::kBell:
      break;  // the program never beeps, and a bell takes no cell
    case control::kBackspace:
      // Never back across the window's left edge: on a wrapped line the
      // cursor stays in the left column and the row above keeps its bytes.
      if (cursor_.column > window_.left) --cursor_.column;
      break;
    case control::kLineFeed:
      ++cursor_.row;
      break;
    case control::kCarriageReturn:
      cursor_.column = window_.left;
      break;
    default:
      // Every other byte, tab and other control bytes included, is a cell.
      device_.PutCell(cursor_, byte, attribute_);
      ++cursor_.column;
      break;
  }
  Settle();
}

void ScreenWriter::Put(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<std::uint8_t>(c));
}

void ScreenWriter::PutSpaces(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) Put(' ');
}

void ScreenWriter::Settle() {
  if (cursor_.column > window_.right) {
    cursor_.column = window_.left;
    ++cursor_.row;
  }
  if (cursor_.row <= window_.bottom) return;
  // One scroll per row the cursor is below the window. Past the window's
  // height more scrolls change nothing (the window is blank by then), so a
  // cursor far below it costs no more than a full window.
  std::int64_t rows = std::int64_t{cursor_.row} - window_.bottom;
  std::int64_t height = std::int64_t{window_.bottom} - window_.top + 1;
  for (std::int64_t i = 0; i < std::min(rows, height); ++i) device_.ScrollUp(window_, attribute_);
  cursor_.row = window_.bottom;
}

}  // namespace fhk

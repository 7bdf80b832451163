/*
 * Lays one row of bytes out as screen cells and converts between bytes, cells and wrapped lines.
 * LayOutTextRow fills the cells in rising byte order, and the search in CellOfByte depends on that
 * order. The wrap functions take a width below 1 as 1, so none of them divides by zero.
 */
#include "lister/core/text_layout.h"

#include <algorithm>

namespace fhk {

std::optional<std::uint32_t> ParseRecordWidth(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint32_t width = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    width = width * 10 + static_cast<std::uint32_t>(c - '0');
    if (width > kMaxRecordWidth) return std::nullopt;  // and never overflows
  }
  // Digits alone can still spell zero, as in "0" or "000". Leading zeros pass otherwise: "0080"
  // gives 80.
  if (width < 1 || width > kMaxRecordWidth) return std::nullopt;
  return width;
}

void LayOutTextRow(std::span<const std::uint8_t> bytes, Charset charset, bool record,
                   std::vector<TextCell>& cells) {
  cells.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t byte = bytes[i];
    const auto at = static_cast<std::uint32_t>(i);
    if (!record) {
      if (byte == '\n') break;
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
        continue;
      }
      if (byte == '\t') {
        // From 2 cells the stop is (2 / 8 + 1) * 8 = 8, six blanks; from 8 cells it is 16, so a
        // tab adds at least one.
        const std::size_t stop = (cells.size() / kTabWidth + 1) * kTabWidth;
        while (cells.size() < stop) cells.push_back({' ', 1, at});
        ++i;
        continue;
      }
    }
    // The row holds all the bytes there are to it: a character cut by its
    // end shows as invalid bytes.
    const CellStep step = NextCell(charset, bytes.subspan(i), false);
    cells.push_back({step.cell, step.length, at});
    i += step.length;
  }
}

std::uint64_t WrappedLines(std::size_t cells, int columns) {
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  // Rounds up: 81 cells at 80 columns give 160 / 80 = 2 lines.
  return cells == 0 ? 1 : (cells + width - 1) / width;
}

std::size_t FirstByteOfLine(std::span<const TextCell> cells, std::size_t row_size,
                            std::uint64_t line, int columns) {
  const std::uint64_t cell = line * static_cast<std::uint64_t>(std::max(columns, 1));
  return cell < cells.size() ? cells[static_cast<std::size_t>(cell)].byte : row_size;
}

std::size_t CellOfByte(std::span<const TextCell> cells, std::size_t byte) {
  // The first cell whose bytes reach past `byte`.
  const auto it = std::lower_bound(
      cells.begin(), cells.end(), byte,
      [](const TextCell& c, std::size_t b) { return std::size_t{c.byte} + c.length <= b; });
  // Cells of one tab share byte and length, so a tab's byte gives its first blank.
  if (it != cells.end()) return static_cast<std::size_t>(it - cells.begin());
  return cells.empty() ? 0 : cells.size() - 1;
}

std::uint64_t LineOfByte(std::span<const TextCell> cells, std::size_t byte, int columns) {
  const auto width = static_cast<std::uint64_t>(std::max(columns, 1));
  return CellOfByte(cells, byte) / width;
}

}  // namespace fhk

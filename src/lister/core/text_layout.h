// Text layout: the cells of one text row, and how they split into screen
// lines when rows wrap at the window's width.
//
// A row of lines (ended by a line feed) lays out as the text view shows it:
// a CR right before the line feed is not shown, tabs stop every 8 columns,
// every other character takes one cell (charset.h). A record (a fixed
// number of bytes, --width) shows every byte, line feeds and tabs too, as a
// cell, so that records line up. Each cell remembers the byte it shows, so
// that a screen line has a data offset. Pure.
#ifndef FHK_LISTER_CORE_TEXT_LAYOUT_H_
#define FHK_LISTER_CORE_TEXT_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lister/core/charset.h"

namespace fhk {

inline constexpr std::uint64_t kTabWidth = 8;
// The widest record (--width): as many bytes as a text row holds at most.
inline constexpr std::uint32_t kMaxRecordWidth = 4096;

// A record width as typed: decimal digits for 1 to kMaxRecordWidth.
std::optional<std::uint32_t> ParseRecordWidth(std::string_view text);

struct TextCell {
  std::uint8_t cell;    // code page 852
  std::uint8_t length;  // the bytes it shows (a tab's cells each show the tab)
  std::uint32_t byte;   // the index in the row of the first of them
};

// The cells of `bytes`, one row (a line's line feed included), read in
// `charset`: as a line, or as a record.
void LayOutTextRow(std::span<const std::uint8_t> bytes, Charset charset, bool record,
                   std::vector<TextCell>& cells);

// The screen lines a row of `cells` cells takes, wrapped every `columns`
// (at least one, for an empty row).
std::uint64_t WrappedLines(std::size_t cells, int columns);
// The index in the row of the first byte that wrapped line `line` shows
// (the row's size past its last line).
std::size_t FirstByteOfLine(std::span<const TextCell> cells, std::size_t row_size,
                            std::uint64_t line, int columns);
// The cell that shows the row's byte `byte` (or the next byte that has one;
// past them all, the last cell; 0 for none).
std::size_t CellOfByte(std::span<const TextCell> cells, std::size_t byte);
// The wrapped line that shows the row's byte `byte` (a byte without a cell
// of its own, as a CR before the line feed: the line of the next that has
// one; past them all, the last line).
std::uint64_t LineOfByte(std::span<const TextCell> cells, std::size_t byte, int columns);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_TEXT_LAYOUT_H_

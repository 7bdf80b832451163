#include "lister/core/help_layout.h"

#include <algorithm>
#include <cstddef>

namespace fhk {
namespace {

// The first line of `text` that fits `room` cells: up to the last space
// that leaves it within them, or cut at `room` when a word alone is longer.
std::string_view FirstLine(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text;
  const std::size_t space = text.rfind(' ', room);
  return text.substr(0, space == std::string_view::npos || space == 0 ? room : space);
}

}  // namespace

std::vector<HelpLine> HelpLines(std::span<const HelpRow> rows, int width) {
  const bool side_by_side = width >= kHelpKeysColumn + kHelpKeysWidth + kHelpNarrowestText;
  // Beside the keys, or two cells in from them on lines of their own.
  const int text_column = side_by_side ? kHelpKeysColumn + kHelpKeysWidth : kHelpKeysColumn + 2;
  const auto room = static_cast<std::size_t>(std::max(1, width - text_column + 1));
  std::vector<HelpLine> lines;
  for (const HelpRow& row : rows) {
    // Keys wider than their column (less the two cells before the text)
    // stand on a line of their own, as every row's do when narrow.
    const bool beside =
        side_by_side && row.keys.size() + 2 <= static_cast<std::size_t>(kHelpKeysWidth);
    if (!beside && !row.keys.empty()) lines.push_back({row.keys, {}, 1});
    std::string_view keys = beside ? row.keys : std::string_view();
    std::string_view rest = row.what;
    do {
      const std::string_view line = FirstLine(rest, room);
      lines.push_back({keys, line, text_column});
      keys = {};
      rest.remove_prefix(line.size());
      // The space a line ended at starts no line.
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    } while (!rest.empty());
  }
  return lines;
}

}  // namespace fhk

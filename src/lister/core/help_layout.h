// The help screen's lines at a window's width: each key's row as a column
// of keys and, after it, what they do, wrapped at spaces so that no text is
// cut at the window's edge. A text's further lines leave the keys' column
// empty; a window too narrow for both columns, or keys too wide for theirs,
// put the text on lines of its own below its keys. Texts are code page 852,
// one cell a byte. Pure.
#ifndef FHK_LISTER_CORE_HELP_LAYOUT_H_
#define FHK_LISTER_CORE_HELP_LAYOUT_H_

#include <span>
#include <string_view>
#include <vector>

namespace fhk {

struct HelpRow {
  std::string_view keys;
  std::string_view what;
};

// The keys stand from column 3 (columns from 1), in a column this wide when
// the window leaves the texts at least kHelpNarrowestText cells after it.
inline constexpr int kHelpKeysColumn = 3;
inline constexpr int kHelpKeysWidth = 26;
inline constexpr int kHelpNarrowestText = 24;

// One line of the help: keys at kHelpKeysColumn, a text at `text_column`.
struct HelpLine {
  std::string_view keys;
  std::string_view what;
  int text_column = 1;
};

std::vector<HelpLine> HelpLines(std::span<const HelpRow> rows, int width);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_HELP_LAYOUT_H_

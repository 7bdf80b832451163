// The viewer's bars: the top bar (the file's name and sizes, and the status
// line at its right) and what the bottom bar shows: the keys, the keys under
// the help, the number typed before a key, a word said until the next key,
// or a jump's or a search's progress. Each draws one row of the frame and
// reads nothing but its arguments.
#ifndef FHK_LISTER_VIEWER_BARS_H_
#define FHK_LISTER_VIEWER_BARS_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "lister/core/frame.h"
#include "lister/core/status_line.h"

namespace fhk {

struct TopBar {
  std::string_view name;  // code page 852
  bool grown = false;     // the file has grown since it was opened
  std::uint64_t file_size = 0;
  std::optional<std::uint64_t> decoded_size;  // once known
  StatusPlace place;
};
// On row 1.
void DrawTopBar(Frame& frame, const TopBar& bar);

// The rest draw on the frame's last row.
// The keys and what they do; the scrolling keys only in a view that scrolls
// sideways.
void DrawViewerKeys(Frame& frame, bool scrolls_sideways);
// The keys under the help: its paging and the way back.
void DrawHelpKeys(Frame& frame);
// The digits typed, and what the keys after them do with them: go to that
// `unit` (a row, a byte, a record), or to that percent.
void DrawNumberKeys(Frame& frame, std::string_view digits, std::string_view unit);
void DrawMessage(Frame& frame, std::string_view message);
// "Ugrás: 12%   bármely billentyű: megszakítás": what is under way, how far.
void DrawProgress(Frame& frame, std::string_view what, std::uint64_t percent);

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_BARS_H_

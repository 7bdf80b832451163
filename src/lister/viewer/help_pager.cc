/*
 * Pages through the help text and draws it, laying the lines out afresh from the width on each
 * call. OnKey and Draw count lines alike: 0 is the title, 1 is empty and the keys' lines start at
 * 2. The width given to OnKey must be the frame's, or its last top will not match what Draw shows.
 */
#include "lister/viewer/help_pager.h"

#include <algorithm>
#include <vector>

#include "lister/core/help_layout.h"
#include "lister/core/lister_texts.h"
#include "lister/views/list_view.h"

namespace fhk {

void HelpPager::Open() {
  shown_ = true;
  // Closing leaves top_ where it was, so it is reset here.
  top_ = 0;
}

bool HelpPager::OnKey(ListerKey action, int width, int rows) {
  // The title, an empty row, and the lines of the keys.
  const std::uint64_t lines = HelpLines(kHelpRows, width).size() + 2;
  const auto body = static_cast<std::uint64_t>(rows);
  // The top that shows the last line at the bottom: 32 lines in a body of 22 give 10.
  const std::uint64_t last = lines > body ? lines - body : 0;
  switch (action) {
    case ListerKey::kUp:
      if (top_ > 0) --top_;
      break;
    case ListerKey::kDown:
      top_ = std::min(top_ + 1, last);
      break;
    case ListerKey::kPageUp:
    // The half page keys move a whole page here.
    case ListerKey::kHalfPageUp:
      top_ = top_ > body ? top_ - body : 0;
      break;
    case ListerKey::kPageDown:
    case ListerKey::kHalfPageDown:
      top_ = std::min(top_ + body, last);
      break;
    case ListerKey::kRedraw:
      return true;
    default:
      // Any other key closes the help and does nothing else.
      shown_ = false;
      break;
  }
  return false;
}

void HelpPager::Draw(Frame& frame, int first_row, int rows) const {
  for (int i = 0; i < rows; ++i) frame.Fill(first_row + i, 1, frame.width(), ' ', kBodyAttribute);
  // The title, an empty row, and the lines of the keys.
  const std::vector<HelpLine> lines = HelpLines(kHelpRows, frame.width());
  for (int i = 0; i < rows; ++i) {
    const std::uint64_t line = top_ + static_cast<std::uint64_t>(i);
    const int row = first_row + i;
    if (line == 0) {
      frame.Text(2, row, kHelpTitle, kAccentAttribute);
    } else if (line >= 2 && line - 2 < lines.size()) {
      const HelpLine& help = lines[line - 2];
      frame.Text(kHelpKeysColumn, row, help.keys, kBodyAttribute);
      frame.Text(help.text_column, row, help.what, kBodyAttribute);
    }
  }
}

}  // namespace fhk

// HelpPager: the help screen over the viewer's body, the help's rows laid
// out at the window's width (help_layout.h) under its title, and its place.
// While it shows, the paging keys page through it, Redraw sends the screen
// again, and any other key closes it and does nothing else.
#ifndef FHK_LISTER_VIEWER_HELP_PAGER_H_
#define FHK_LISTER_VIEWER_HELP_PAGER_H_

#include <cstdint>

#include "lister/core/frame.h"
#include "lister/viewer/lister_keys.h"

namespace fhk {

class HelpPager {
 public:
  // Shows the help from its top.
  void Open();
  bool shown() const { return shown_; }
  // Acts on `action` in a body of `rows` rows of `width` cells; true when
  // it asks for the whole screen to be sent again.
  bool OnKey(ListerKey action, int width, int rows);
  // Draws the help on `rows` rows of the frame from `first_row`.
  void Draw(Frame& frame, int first_row, int rows) const;

 private:
  bool shown_ = false;
  std::uint64_t top_ = 0;  // the first line shown: 0 is the title
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_HELP_PAGER_H_

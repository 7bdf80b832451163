// The lister's keys: the console layer's key codes mapped to what they do in
// the viewer, by one table of bindings (lister_keys.cc) that each feature
// adds its rows to. A digit is kDigit: the viewer gathers digits into the
// number that the next key (g, G, %) takes.
#ifndef FHK_LISTER_VIEWER_LISTER_KEYS_H_
#define FHK_LISTER_VIEWER_LISTER_KEYS_H_

#include <cstdint>

#include "console/key_reader.h"

namespace fhk {

enum class ListerKey : std::uint8_t {
  kNone,
  kNextView,
  kPreviousView,
  kUp,
  kDown,
  kHalfPageUp,
  kHalfPageDown,
  kPageUp,
  kPageDown,
  kHome,  // the start, or the row numbered before it
  kEnd,   // the end, or the row numbered before it
  kLeft,
  kRight,
  kQuit,
  kSuspend,  // Ctrl+Z: the shell's job control, as the terminal gives it elsewhere
  kRedraw,
  kShowHelp,
  kDigit,
  kPercent,  // the percent numbered before it
  kGoTo,     // asks where to go
  kSearchForward,
  kSearchBackward,
  kSearchPrompt,  // F7: forward, in hex in the hex view
  kNextMatch,
  kPreviousMatch,
  kNextCharset,
  kToggleSqueeze,   // the hex view's `*` for repeated rows
  kToggleWrap,      // the text view's long rows wrapped or cut
  kAskRecordWidth,  // asks for the text view's record width
};

// One row of the key table.
struct ListerKeyBinding {
  KeyCode key;
  ListerKey action;
};

ListerKey ListerKeyFor(KeyCode key);

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_LISTER_KEYS_H_

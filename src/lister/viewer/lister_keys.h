// The lister's keys: one table (lister_keys.cc) that says, for each action,
// the console layer's key codes that give it (with each key's name as the
// help writes it), the viewer's handler that does it, and the help row that
// tells it. The viewer dispatches through it and the help is checked
// against it, so a key cannot do something the help does not say. A digit
// is kDigit: the viewer gathers digits into the number that the next key
// (g, G, %) takes.
#ifndef FHK_LISTER_VIEWER_LISTER_KEYS_H_
#define FHK_LISTER_VIEWER_LISTER_KEYS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/key_reader.h"
#include "lister/core/lister_texts.h"

namespace fhk {

class Viewer;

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

// A key, and its name as the help's keys column writes it (code page 852).
struct BoundKey {
  KeyCode code;
  std::string_view name;
};

// The most keys one action has.
inline constexpr std::size_t kMostKeysPerAction = 6;

// One row of the key table. `keys` go up to the first without a name. A
// null `run` is done by the viewer's shell (Ctrl+Z), not by the viewer.
struct KeyAction {
  ListerKey action;
  std::array<BoundKey, kMostKeysPerAction> keys;
  void (Viewer::*run)();
  HelpTopic help;
};

// The table, one row per action but kNone and kDigit.
std::span<const KeyAction> KeyActions();

ListerKey ListerKeyFor(KeyCode key);

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_LISTER_KEYS_H_

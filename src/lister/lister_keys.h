// The lister's keys: the console layer's key codes mapped to what they do in
// the viewer.
#ifndef FHK_LISTER_LISTER_KEYS_H_
#define FHK_LISTER_LISTER_KEYS_H_

#include <cstdint>

#include "console/key_reader.h"

namespace fhk {

enum class ListerKey : std::uint8_t {
  kNone,
  kNextView,
  kPreviousView,
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kLeft,
  kRight,
  kQuit,
  kSuspend,  // Ctrl+Z: the shell's job control, as the terminal gives it elsewhere
};

ListerKey ListerKeyFor(KeyCode key);

}  // namespace fhk

#endif  // FHK_LISTER_LISTER_KEYS_H_

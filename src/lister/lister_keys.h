// The lister's keys: the console layer's key codes (an extended key as its
// own code with `extended` set) mapped to what they do in the viewer.
#ifndef FHK_LISTER_LISTER_KEYS_H_
#define FHK_LISTER_LISTER_KEYS_H_

#include <cstdint>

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
};

ListerKey ListerKeyFor(std::uint8_t code, bool extended);

}  // namespace fhk

#endif  // FHK_LISTER_LISTER_KEYS_H_

// TerminalKeys: which key a terminal's control sequence names.
//
// The key decoder splits the bytes into sequences (its byte grammar); this
// lookup gives the PC key event of each one, modifiers included, or nothing
// for a sequence that is no key (a reply, a mouse report, an unknown key).
// Pure: no state, no I/O.
#ifndef FHK_CONSOLE_TERMINAL_KEYS_H_
#define FHK_CONSOLE_TERMINAL_KEYS_H_

#include <optional>
#include <string_view>

#include "console/console_device.h"

namespace fhk {

// A control sequence as the byte grammar splits it.
struct ControlSequence {
  enum class Kind {
    kCsi,            // ESC [ parameters intermediates final
    kSs3,            // ESC O parameters final
    kLinuxFunction,  // ESC [ [ final: the Linux console's F1-F5
  };
  Kind kind = Kind::kCsi;
  std::string_view parameters;     // bytes 0x30-0x3f
  std::string_view intermediates;  // bytes 0x20-0x2f
  char final = 0;
};

std::optional<KeyEvent> KeyOfSequence(const ControlSequence& sequence);

}  // namespace fhk

#endif  // FHK_CONSOLE_TERMINAL_KEYS_H_

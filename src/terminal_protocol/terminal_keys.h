// TerminalKeys: what a terminal's control sequence means, a key or a reply.
//
// The key decoder splits the bytes into sequences (its byte grammar); this
// lookup gives the PC key event of each one, modifiers and releases
// included, or the reply it carries to a query of the program's, or nothing
// (a mouse report, an unknown key, a reply to a query of someone else's).
// Where terminal families give one sequence different meanings, the family
// chooses. Pure: no state, no I/O.
#ifndef FHK_TERMINAL_PROTOCOL_TERMINAL_KEYS_H_
#define FHK_TERMINAL_PROTOCOL_TERMINAL_KEYS_H_

#include <optional>
#include <string_view>

#include "console/console_device.h"

namespace fhk {

// Terminals whose keys differ, told apart by TERM.
enum class TerminalFamily {
  kXterm,  // xterm and all that follow it (VTE, kitty, foot, alacritty, tmux, screen, ...)
  kLinux,  // the Linux console
  kRxvt,   // rxvt and rxvt-unicode
};
TerminalFamily FamilyOfTerm(std::string_view term);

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

// A key, with `interrupt` set for a press of Ctrl+C.
struct SequenceKey {
  KeyEvent key;
  bool interrupt = false;
};
std::optional<SequenceKey> KeyOfSequence(const ControlSequence& sequence, TerminalFamily family);

// Mouse reports, which come only while the device asks for them: a turn of
// the wheel (its button 4 or 5 pressed) as +1 (away from the user) or -1,
// any other report (buttons, releases, moves) as 0.
// `button` is the report's button code: bits 0-1 the button, 4-16 the
// modifiers, 32 a move, 64 the wheel's buttons, 128 further buttons.
MouseEvent MouseOfButton(int button, bool pressed);
// xterm's SGR form, CSI < button ; column ; row M (m for a release);
// nothing for a sequence that is not one.
std::optional<MouseEvent> MouseOfSequence(const ControlSequence& sequence);

// The replies to the queries the terminal device sends at start-up.
struct TerminalReply {
  enum class Kind {
    kDeviceAttributes,  // DA1, CSI ? ... c: every terminal answers it, last
    kKeyboardFlags,     // the kitty keyboard protocol's CSI ? flags u
    kModifyOtherKeys,   // xterm's CSI > 4 ; level m
  };
  Kind kind = Kind::kDeviceAttributes;
  int value = 0;
};
std::optional<TerminalReply> ReplyOfSequence(const ControlSequence& sequence);

}  // namespace fhk

#endif  // FHK_TERMINAL_PROTOCOL_TERMINAL_KEYS_H_

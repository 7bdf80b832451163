// KeyReader: turns console input events into the program's one-byte key codes.
//
// A pure state machine: Feed() takes one event and may make a code ready;
// Deliver() hands it out, an extended code as 0 first and the code itself on
// the next call. It keeps the pending code and the Alt+keypad composition
// between calls and never blocks; the waiting is the caller's (ReadKey).
#ifndef FHK_CONSOLE_KEY_READER_H_
#define FHK_CONSOLE_KEY_READER_H_

#include <cstdint>

#include "console/console_device.h"

namespace fhk {

// The one modifier that picks a column of the extended-code table: Alt counts
// before Ctrl and Ctrl before Shift when several are held.
enum class KeyModifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };

KeyModifier ModifierOf(std::uint32_t control_state);

struct KeyCode {
  std::uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// The code of a key taken by its scan code (no character, an enhanced key or
// Left Alt held). Extended, except Enter (28) without Alt: ordinary 13, or 10
// with Ctrl. `enhanced` tells the keypad's Enter from the main one: with Alt
// the keypad's gives 166, the main one 28, as a PC's keyboard does.
KeyCode TranslateScanCode(std::uint8_t scan_code, KeyModifier modifier, bool enhanced);

class KeyReader {
 public:
  // Takes one event; true when it made a code ready. Must not be called while
  // a code is ready (HasCode()).
  bool Feed(const InputEvent& event);

  bool HasCode() const { return has_pending_; }
  // Hands out the ready code: 0 for an extended code (which then stays ready
  // as an ordinary one), else the code itself. Requires HasCode().
  std::uint8_t Deliver();

  bool composition_open() const { return composing_; }
  std::uint8_t composition_value() const { return composition_value_; }

 private:
  // A key press that is neither a modifier nor dropped.
  void Press(const KeyEvent& key);
  void SetPending(KeyCode code);

  // pending_ is meaningful while has_pending_. A separate flag rather than
  // "0 = none" so that an extended key whose own code is 0 still ends two
  // waits, as every extended key does.
  std::uint8_t pending_ = 0;
  bool has_pending_ = false;
  bool extended_ = false;
  bool composing_ = false;
  std::uint8_t composition_value_ = 0;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_KEY_READER_H_

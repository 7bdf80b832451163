// KeyReader: turns console input events into the program's key codes.
//
// A pure state machine: Feed() takes one event and may make a code ready;
// Take() hands it out whole, Deliver() one byte at a time (an extended code
// as 0 first and the code itself on the next call). It keeps the pending code
// and the Alt+keypad composition between calls and never blocks; the waiting
// is the caller's (the console layer's key wait).
#ifndef FHK_CONSOLE_KEY_READER_H_
#define FHK_CONSOLE_KEY_READER_H_

#include <cassert>
#include <cstdint>

#include "console/console_device.h"
#include "console/pc_keyboard.h"

namespace fhk {

// The one modifier that picks a column of the extended-code table: Alt counts
// before Ctrl and Ctrl before Shift when several are held.
enum class KeyModifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };

KeyModifier ModifierOf(std::uint32_t control_state);

// A key code: an ordinary one is the character a key typed (or the value of
// an Alt+keypad composition); an extended one names a key without a
// character by its scan code, or with a modifier by the code of the
// extended-code table.
struct KeyCode {
  std::uint8_t code = 0;
  bool extended = false;
  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

constexpr KeyCode OrdinaryCode(std::uint8_t code) { return {code, false}; }
constexpr KeyCode ExtendedCode(std::uint8_t code) { return {code, true}; }

// The Ctrl column of the extended-code table for the keypad and the cursor
// block, from Home to Del: the extended code of that key held with Ctrl.
constexpr std::uint8_t CtrlBlockCode(ScanCode key) {
  // Home Up PgUp minus Left 5 Right plus End Down PgDn Ins Del.
  constexpr std::uint8_t kCodes[] = {119, 141, 132, 142, 115, 143, 116,
                                     78,  117, 145, 118, 146, 147};
  static_assert(sizeof kCodes == scan::kDelete - scan::kHome + 1);
  assert(key >= scan::kHome && key <= scan::kDelete);
  return kCodes[key - scan::kHome];
}

// The code of a key taken by its scan code (no character, an enhanced key or
// Left Alt held). Extended, except Enter (28) without Alt: ordinary 13, or 10
// with Ctrl. The table is the same for the enhanced keys: Alt with either
// Enter, the main one or the keypad's, gives 166.
KeyCode TranslateScanCode(std::uint8_t scan_code, KeyModifier modifier);

class KeyReader {
 public:
  // Takes one event; true when it made a code ready. Must not be called while
  // a code is ready (HasCode()).
  bool Feed(const InputEvent& event);

  bool HasCode() const { return has_pending_; }
  // Hands out the ready code whole. Requires HasCode().
  KeyCode Take();
  // Hands out the ready code a byte at a time: 0 for an extended code (which
  // then stays ready as an ordinary one), else the code itself. Requires
  // HasCode().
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

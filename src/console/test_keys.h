// Key events as a Windows-style console reports them, for the console tests.
//
// Each helper builds the press of one key (Typing: the press and release of
// each byte) with its PC scan code, virtual-key code, character byte and
// control-key state, taken from the keyboard vocabulary.
#ifndef FHK_CONSOLE_TEST_KEYS_H_
#define FHK_CONSOLE_TEST_KEYS_H_

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "console/key_reader.h"
#include "console/pc_keyboard.h"

namespace fhk::test_keys {

inline KeyEvent Release(KeyEvent key) {
  key.key_down = false;
  return key;
}

inline KeyEvent With(KeyEvent key, std::uint32_t state) {
  key.control_state |= state;
  return key;
}

// The US-layout key that types printable `c`.
inline KeyEvent Typed(char c, std::uint32_t state = 0) {
  return With(PrintableKey(static_cast<std::uint8_t>(c)), state);
}

// The cursor block: no character, flagged as enhanced.
inline KeyEvent Cursor(NamedKey key, std::uint32_t state = 0) {
  return With(NamedKeyPress(key), state);
}

inline KeyEvent Enter(std::uint32_t state = 0) { return With(ControlKey(13), state); }
inline KeyEvent CtrlEnter() { return ControlKey(10); }
inline KeyEvent Esc() { return ControlKey(27); }
inline KeyEvent Backspace() { return ControlKey(8); }
inline KeyEvent Tab(std::uint32_t state = 0) { return With(ControlKey(9), state); }
inline KeyEvent Ctrl(char letter) {
  return ControlKey(static_cast<std::uint8_t>(letter - 'A' + 1));
}
inline KeyEvent Home() { return Cursor(NamedKey::kHome); }
inline KeyEvent End() { return Cursor(NamedKey::kEnd); }
inline KeyEvent Left() { return Cursor(NamedKey::kLeft); }
inline KeyEvent Right() { return Cursor(NamedKey::kRight); }
inline KeyEvent KeypadSlash() { return NamedKeyPress(NamedKey::kPadSlash); }
inline KeyEvent F1() { return NamedKeyPress(NamedKey::kF1); }

inline KeyEvent AltPress() { return KeyPress(scan::kLeftAlt, vk::kAlt, 0, kLeftAltPressed); }
inline KeyEvent AltRelease() { return Release(KeyPress(scan::kLeftAlt, vk::kAlt)); }
// The virtual key of a keypad digit with Num Lock on.
inline VirtualKey PadDigit(int digit) { return static_cast<VirtualKey>(vk::kPad0 + digit); }
// A keypad digit typed while Alt is held (Num Lock off: no character).
inline KeyEvent AltKeypad(int digit) {
  static constexpr ScanCode kScan[] = {scan::kInsert, scan::kEnd,    scan::kDown,  scan::kPageDown,
                                       scan::kLeft,   scan::kCenter, scan::kRight, scan::kHome,
                                       scan::kUp,     scan::kPageUp};
  return KeyPress(kScan[digit], PadDigit(digit), 0, kLeftAltPressed);
}

// Press and release of each byte, as plain typing gives them: the key
// doesn't matter, the character does.
inline std::vector<KeyEvent> Typing(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) {
    KeyEvent key = KeyPress(scan::kSpace, VirtualKey{}, static_cast<std::uint8_t>(c));
    keys.push_back(key);
    keys.push_back(Release(key));
  }
  return keys;
}

// The key codes that typing `text` gives, one ordinary code a byte, for
// the state machines fed key codes rather than events.
inline std::vector<KeyCode> TypedCodes(std::string_view text) {
  std::vector<KeyCode> codes;
  for (char c : text) codes.push_back(OrdinaryCode(static_cast<std::uint8_t>(c)));
  return codes;
}

// `parts` one after another.
template <typename T>
std::vector<T> Joined(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> all;
  for (const std::vector<T>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace fhk::test_keys

#endif  // FHK_CONSOLE_TEST_KEYS_H_

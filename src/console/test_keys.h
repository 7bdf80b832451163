// Key events as a Windows-style console reports them, for the console tests.
//
// Each helper builds the press (and, for typing, the release) of one key with
// its PC scan code, virtual-key code, character byte and control-key state.
#ifndef FHK_CONSOLE_TEST_KEYS_H_
#define FHK_CONSOLE_TEST_KEYS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console_device.h"

namespace fhk::test_keys {

inline KeyEvent Press(std::uint16_t vk, std::uint16_t scan, std::uint8_t character,
                      std::uint32_t state = 0) {
  return KeyEvent{true, vk, scan, character, state, 1};
}

inline KeyEvent Release(KeyEvent key) {
  key.key_down = false;
  return key;
}

// The cursor block: no character, flagged as enhanced.
inline KeyEvent Cursor(std::uint16_t vk, std::uint16_t scan, std::uint32_t state = 0) {
  return Press(vk, scan, 0, state | kEnhancedKey);
}

inline KeyEvent Enter(std::uint32_t state = 0) { return Press(13, 28, 13, state); }
inline KeyEvent CtrlEnter() { return Press(13, 28, 10, kLeftCtrlPressed); }
inline KeyEvent Esc() { return Press(27, 1, 27); }
inline KeyEvent Backspace() { return Press(8, 14, 8); }
inline KeyEvent Tab(std::uint32_t state = 0) { return Press(9, 15, 9, state); }
inline KeyEvent Ctrl(char letter, std::uint16_t scan) {
  return Press(static_cast<std::uint16_t>(letter), scan,
               static_cast<std::uint8_t>(letter - 'A' + 1), kLeftCtrlPressed);
}
inline KeyEvent Home() { return Cursor(36, 71); }
inline KeyEvent End() { return Cursor(35, 79); }
inline KeyEvent Left() { return Cursor(37, 75); }
inline KeyEvent Right() { return Cursor(39, 77); }
inline KeyEvent KeypadSlash() { return Press(111, 53, '/', kEnhancedKey); }
inline KeyEvent F1() { return Press(112, 59, 0); }

inline KeyEvent AltPress() { return Press(18, 56, 0, kLeftAltPressed); }
inline KeyEvent AltRelease() { return Release(Press(18, 56, 0)); }
// A keypad digit typed while Alt is held (Num Lock off: no character).
inline KeyEvent AltKeypad(int digit) {
  static constexpr std::uint16_t kScan[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  return Press(static_cast<std::uint16_t>(96 + digit), kScan[digit], 0, kLeftAltPressed);
}

// Press and release of each byte, as plain typing gives them.
inline std::vector<KeyEvent> Typing(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) {
    KeyEvent key = Press(0, 0x39, static_cast<std::uint8_t>(c));
    keys.push_back(key);
    keys.push_back(Release(key));
  }
  return keys;
}

}  // namespace fhk::test_keys

#endif  // FHK_CONSOLE_TEST_KEYS_H_

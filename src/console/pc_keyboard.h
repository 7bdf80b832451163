// The PC keyboard as key events describe it: scan codes (set 1), Windows
// virtual-key codes and control bytes by name, one way to build a key press,
// and the US layout's tables: the key behind each printable ASCII character,
// the key behind each control byte, and the keys that have names instead of
// characters.
// Pure data and lookups; nothing here reads a device or keeps state.
#ifndef FHK_CONSOLE_PC_KEYBOARD_H_
#define FHK_CONSOLE_PC_KEYBOARD_H_

#include <array>
#include <cstdint>

#include "console/console_device.h"

namespace fhk {

// Scan codes: the low byte of KeyEvent::scan_code. The cursor block shares
// its codes with the keypad and is told apart by kEnhancedKey.
namespace scan {
enum Code : std::uint8_t {
  kEsc = 1,
  k1 = 2,  // the top row runs 1 2 3 4 5 6 7 8 9 0 - = up to kEquals
  kEquals = 13,
  kBackspace = 14,
  kTab = 15,
  kEnter = 28,  // also the keypad's Enter, flagged as enhanced
  kLeftCtrl = 29,
  kLeftShift = 42,
  kSlash = 53,  // also the keypad's slash, flagged as enhanced
  kRightShift = 54,
  kPadStar = 55,
  kLeftAlt = 56,
  kSpace = 57,
  kCapsLock = 58,
  kF1 = 59,  // F1 to F10 run on to 68
  kF10 = 68,
  kNumLock = 69,
  kScrollLock = 70,
  kHome = 71,    // keypad 7
  kUp = 72,      // keypad 8
  kPageUp = 73,  // keypad 9
  kPadMinus = 74,
  kLeft = 75,    // keypad 4
  kCenter = 76,  // keypad 5
  kRight = 77,   // keypad 6
  kPadPlus = 78,
  kEnd = 79,       // keypad 1
  kDown = 80,      // keypad 2
  kPageDown = 81,  // keypad 3
  kInsert = 82,    // keypad 0
  kDelete = 83,    // keypad decimal point
  kF11 = 87,
  kF12 = 88,
  kF13 = 100,  // F13 to F23 run on to 110
  kF24 = 118,
};
}  // namespace scan
using ScanCode = scan::Code;

// The keypad's digit keys by digit: their positions, which the cursor block
// shares.
inline constexpr std::array<ScanCode, 10> kKeypadDigitScans = {
    scan::kInsert, scan::kEnd,   scan::kDown, scan::kPageDown, scan::kLeft,
    scan::kCenter, scan::kRight, scan::kHome, scan::kUp,       scan::kPageUp,
};

// The digit of the keypad position `scan_code`, or -1.
constexpr int KeypadDigitOfScan(std::uint8_t scan_code) {
  for (int digit = 0; digit < static_cast<int>(kKeypadDigitScans.size()); ++digit) {
    if (kKeypadDigitScans[digit] == scan_code) return digit;
  }
  return -1;
}

// Virtual-key codes, with the Windows values. Letters and digits have their
// upper-case ASCII value and no name here.
namespace vk {
enum Code : std::uint16_t {
  kBackspace = 0x08,
  kTab = 0x09,
  kClear = 0x0C,  // keypad 5 with Num Lock off
  kEnter = 0x0D,
  kShift = 0x10,
  kControl = 0x11,
  kAlt = 0x12,  // VK_MENU
  kCapsLock = 0x14,
  kEsc = 0x1B,
  kSpace = 0x20,
  kPageUp = 0x21,    // VK_PRIOR
  kPageDown = 0x22,  // VK_NEXT
  kEnd = 0x23,
  kHome = 0x24,
  kLeft = 0x25,
  kUp = 0x26,
  kRight = 0x27,
  kDown = 0x28,
  kInsert = 0x2D,
  kDelete = 0x2E,
  kPad0 = 0x60,  // keypad digits with Num Lock on run on to 0x69
  kPadStar = 0x6A,
  kPadPlus = 0x6B,
  kPadMinus = 0x6D,
  kPadDecimal = 0x6E,
  kPadSlash = 0x6F,
  kF1 = 0x70,  // F1 to F24 run on to 0x87
  kF13 = 0x7C,
  kNumLock = 0x90,
  kScrollLock = 0x91,
  // The US layout's punctuation keys (VK_OEM_*).
  kSemicolon = 0xBA,
  kEquals = 0xBB,
  kComma = 0xBC,
  kMinus = 0xBD,
  kPeriod = 0xBE,
  kSlash = 0xBF,
  kBackquote = 0xC0,
  kLeftBracket = 0xDB,
  kBackslash = 0xDC,
  kRightBracket = 0xDD,
  kQuote = 0xDE,
};
}  // namespace vk
using VirtualKey = vk::Code;

// Control bytes: the characters some keys type (they reach the program as
// ordinary key codes) and the bytes the console writer acts on.
namespace control {
enum Byte : std::uint8_t {
  kBell = 7,
  kBackspace = 8,  // the Backspace key types it
  kTab = 9,
  kLineFeed = 10,        // Ctrl+Enter types it
  kCarriageReturn = 13,  // Enter types it
  kEsc = 27,
  kDelete = 127,  // Ctrl+Backspace types it
};
// The byte Ctrl types with a letter: 1 for A up to 26 for Z.
constexpr std::uint8_t CtrlLetter(char upper_case_letter) {
  return static_cast<std::uint8_t>(upper_case_letter - 'A' + 1);
}
}  // namespace control

// A key press. The distinct argument types keep scan code and virtual key
// from being swapped.
constexpr KeyEvent KeyPress(ScanCode scan, VirtualKey virtual_key, std::uint8_t character = 0,
                            std::uint32_t control_state = 0) {
  return KeyEvent{.key_down = true,
                  .virtual_key = virtual_key,
                  .scan_code = scan,
                  .character = character,
                  .control_state = control_state};
}

// The US layout's key for a printable ASCII character (32-126), with Shift
// held where the character needs it.
KeyEvent PrintableKey(std::uint8_t character);

// The key that sends control byte `c` (0-31 or 127) on a terminal: Enter for
// CR, Ctrl+Enter for LF, Backspace for DEL and BS, Tab, Esc, and otherwise
// Ctrl with the key of the matching character (Ctrl+C for 3).
KeyEvent ControlKey(std::uint8_t c);

// The US layout's key for printable ASCII `c` pressed with the modifiers in
// `state` (Shift, Ctrl, Alt), with the character a PC console reports for
// it: Shift gives the shifted character of the key, Ctrl a control
// character where there is one (Ctrl+A 1, Ctrl+[ 27) and none otherwise.
// `c` may be the key's plain or shifted character.
KeyEvent TypedKey(std::uint8_t c, std::uint32_t state);

// The Enter, Tab, Backspace and Esc keys pressed with the modifiers in
// `state`, with the character a PC console reports: Ctrl+Enter 10,
// Ctrl+Backspace 127, Ctrl+Tab none.
enum class EditingKey { kEnter, kTab, kBackspace, kEsc };
KeyEvent EditingKeyPress(EditingKey key, std::uint32_t state);

// Keys without a character of their own, or whose character the keypad
// types. The cursor and editing block comes flagged as enhanced; the
// keypad's own cursor keys (Num Lock off) do not.
enum class NamedKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kCenter,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kF13,
  kF14,
  kF15,
  kF16,
  kF17,
  kF18,
  kF19,
  kF20,
  kF21,
  kF22,
  kF23,
  kF24,
  kBackTab,
  kPadEnter,
  kPadStar,
  kPadPlus,
  kPadMinus,
  kPadSlash,
  kPadDecimal,
  kPad0,
  kPad1,
  kPad2,
  kPad3,
  kPad4,
  kPad5,
  kPad6,
  kPad7,
  kPad8,
  kPad9,
  kPadUp,
  kPadDown,
  kPadLeft,
  kPadRight,
  kPadHome,
  kPadEnd,
  kPadPageUp,
  kPadPageDown,
  kPadInsert,
  kPadDelete,
  kLeftShift,
  kRightShift,
  kLeftCtrl,
  kRightCtrl,
  kLeftAlt,
  kRightAlt,
  kCapsLock,
  kNumLock,
  kScrollLock,
};

KeyEvent NamedKeyPress(NamedKey key);

// The n-th function key, F1 for n = 1 up to F24.
constexpr NamedKey FunctionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1);
}
// The keypad's digit key `digit` with Num Lock on (it types the digit).
constexpr NamedKey KeypadDigitKey(int digit) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kPad0) + digit);
}

}  // namespace fhk

#endif  // FHK_CONSOLE_PC_KEYBOARD_H_

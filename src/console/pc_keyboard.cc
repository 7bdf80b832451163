#include "console/pc_keyboard.h"

#include <array>
#include <iterator>

namespace fhk {
namespace {

struct LayoutKey {
  ScanCode scan{};
  VirtualKey virtual_key{};
  bool shift = false;
  std::uint8_t partner = 0;  // the key's other character: shifted or plain
};

constexpr VirtualKey PunctuationKey(char c) {
  switch (c) {
    case ';':
      return vk::kSemicolon;
    case '=':
      return vk::kEquals;
    case ',':
      return vk::kComma;
    case '-':
      return vk::kMinus;
    case '.':
      return vk::kPeriod;
    case '/':
      return vk::kSlash;
    case '`':
      return vk::kBackquote;
    case '[':
      return vk::kLeftBracket;
    case '\\':
      return vk::kBackslash;
    case ']':
      return vk::kRightBracket;
    case '\'':
      return vk::kQuote;
    default:
      return VirtualKey{};
  }
}

// Printable ASCII on a US keyboard, built from the keyboard's rows: each
// row's keys have consecutive scan codes.
constexpr std::array<LayoutKey, 128> BuildUsLayout() {
  std::array<LayoutKey, 128> keys{};
  struct Row {
    const char* plain;
    const char* shifted;
    int first_scan;
  };
  constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", scan::k1},
      {"qwertyuiop[]", "QWERTYUIOP{}", 16},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
  };
  for (const Row& row : kRows) {
    for (int i = 0; row.plain[i] != '\0'; ++i) {
      auto plain = static_cast<std::uint8_t>(row.plain[i]);
      auto shifted = static_cast<std::uint8_t>(row.shifted[i]);
      auto key_scan = static_cast<ScanCode>(row.first_scan + i);
      VirtualKey key_vk{};
      if (plain >= 'a' && plain <= 'z') {
        key_vk = static_cast<VirtualKey>(plain - 'a' + 'A');
      } else if (plain >= '0' && plain <= '9') {
        key_vk = static_cast<VirtualKey>(plain);
      } else {
        key_vk = PunctuationKey(static_cast<char>(plain));
      }
      keys[plain] = {key_scan, key_vk, false, shifted};
      keys[shifted] = {key_scan, key_vk, true, plain};
    }
  }
  keys[' '] = {scan::kSpace, vk::kSpace, false, ' '};
  return keys;
}

constexpr std::array<LayoutKey, 128> kUsLayout = BuildUsLayout();

KeyEvent LayoutPress(std::uint8_t base, std::uint8_t character, std::uint32_t state) {
  const LayoutKey& k = kUsLayout[base & 0x7f];
  return KeyPress(k.scan, k.virtual_key, character, state | (k.shift ? kShiftPressed : 0u));
}

// The control character Ctrl gives with the key that types `c`, as the US
// layout defines them; 0 for none.
std::uint8_t CtrlCharacter(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 1);
  switch (c) {
    case '[':
      return control::kEsc;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '^':
      return 30;  // Ctrl+Shift+6
    case '_':
      return 31;  // Ctrl+Shift+-
    case ' ':
      return ' ';
    default:
      return 0;
  }
}

struct NamedEntry {
  ScanCode scan;
  VirtualKey virtual_key;
  std::uint8_t character;
  std::uint32_t state;
};

constexpr ScanCode Scan(int n) { return static_cast<ScanCode>(n); }
constexpr VirtualKey Vk(int n) { return static_cast<VirtualKey>(n); }
constexpr NamedEntry Function(int n) {
  // F1-F10 and F11-F12 and F13-F23 are three runs of scan codes; F24 is
  // on its own.
  ScanCode code = n <= 10   ? Scan(scan::kF1 + n - 1)
                  : n <= 12 ? Scan(scan::kF11 + n - 11)
                  : n <= 23 ? Scan(scan::kF13 + n - 13)
                            : scan::kF24;
  return {code, Vk(vk::kF1 + n - 1), 0, 0};
}
constexpr NamedEntry PadDigit(ScanCode position, int digit) {
  return {position, Vk(vk::kPad0 + digit), static_cast<std::uint8_t>('0' + digit), 0};
}

// Indexed by NamedKey. The cursor and editing block is separate from the
// keypad: Windows flags it as enhanced, and the key reader relies on that
// flag. So are the keypad's Enter and slash, which share their scan codes
// with the main keys, and the right-hand Ctrl and Alt.
constexpr NamedEntry kNamedKeys[] = {
    {scan::kUp, vk::kUp, 0, kEnhancedKey},
    {scan::kDown, vk::kDown, 0, kEnhancedKey},
    {scan::kLeft, vk::kLeft, 0, kEnhancedKey},
    {scan::kRight, vk::kRight, 0, kEnhancedKey},
    {scan::kHome, vk::kHome, 0, kEnhancedKey},
    {scan::kEnd, vk::kEnd, 0, kEnhancedKey},
    {scan::kPageUp, vk::kPageUp, 0, kEnhancedKey},
    {scan::kPageDown, vk::kPageDown, 0, kEnhancedKey},
    {scan::kInsert, vk::kInsert, 0, kEnhancedKey},
    {scan::kDelete, vk::kDelete, 0, kEnhancedKey},
    {scan::kCenter, vk::kClear, 0, 0},
    Function(1),
    Function(2),
    Function(3),
    Function(4),
    Function(5),
    Function(6),
    Function(7),
    Function(8),
    Function(9),
    Function(10),
    Function(11),
    Function(12),
    Function(13),
    Function(14),
    Function(15),
    Function(16),
    Function(17),
    Function(18),
    Function(19),
    Function(20),
    Function(21),
    Function(22),
    Function(23),
    Function(24),
    {scan::kTab, vk::kTab, control::kTab, kShiftPressed},
    {scan::kEnter, vk::kEnter, control::kCarriageReturn, kEnhancedKey},
    {scan::kPadStar, vk::kPadStar, '*', 0},
    {scan::kPadPlus, vk::kPadPlus, '+', 0},
    {scan::kPadMinus, vk::kPadMinus, '-', 0},
    {scan::kSlash, vk::kPadSlash, '/', kEnhancedKey},
    {scan::kDelete, vk::kPadDecimal, '.', 0},
    PadDigit(scan::kInsert, 0),
    PadDigit(scan::kEnd, 1),
    PadDigit(scan::kDown, 2),
    PadDigit(scan::kPageDown, 3),
    PadDigit(scan::kLeft, 4),
    PadDigit(scan::kCenter, 5),
    PadDigit(scan::kRight, 6),
    PadDigit(scan::kHome, 7),
    PadDigit(scan::kUp, 8),
    PadDigit(scan::kPageUp, 9),
    {scan::kUp, vk::kUp, 0, 0},
    {scan::kDown, vk::kDown, 0, 0},
    {scan::kLeft, vk::kLeft, 0, 0},
    {scan::kRight, vk::kRight, 0, 0},
    {scan::kHome, vk::kHome, 0, 0},
    {scan::kEnd, vk::kEnd, 0, 0},
    {scan::kPageUp, vk::kPageUp, 0, 0},
    {scan::kPageDown, vk::kPageDown, 0, 0},
    {scan::kInsert, vk::kInsert, 0, 0},
    {scan::kDelete, vk::kDelete, 0, 0},
    // The modifier keys themselves: which modifiers are held comes with the
    // event, as for every other key.
    {scan::kLeftShift, vk::kShift, 0, 0},
    {scan::kRightShift, vk::kShift, 0, 0},
    {scan::kLeftCtrl, vk::kControl, 0, 0},
    {scan::kLeftCtrl, vk::kControl, 0, kEnhancedKey},
    {scan::kLeftAlt, vk::kAlt, 0, 0},
    {scan::kLeftAlt, vk::kAlt, 0, kEnhancedKey},
    {scan::kCapsLock, vk::kCapsLock, 0, 0},
    {scan::kNumLock, vk::kNumLock, 0, 0},
    {scan::kScrollLock, vk::kScrollLock, 0, 0},
};
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(NamedKey::kScrollLock) + 1);

}  // namespace

KeyEvent PrintableKey(std::uint8_t character) { return LayoutPress(character, character, 0); }

KeyEvent ControlKey(std::uint8_t c) {
  switch (c) {
    case control::kBackspace:  // BS: what Backspace sends on some terminals
    case control::kDelete:     // DEL: what it sends on most
      return KeyPress(scan::kBackspace, vk::kBackspace, control::kBackspace);
    case control::kTab:
      return KeyPress(scan::kTab, vk::kTab, control::kTab);
    case control::kLineFeed:  // Ctrl+Enter, since Enter itself sends CR in raw mode
      return KeyPress(scan::kEnter, vk::kEnter, control::kLineFeed, kLeftCtrlPressed);
    case control::kCarriageReturn:
      return KeyPress(scan::kEnter, vk::kEnter, control::kCarriageReturn);
    case control::kEsc:
      return KeyPress(scan::kEsc, vk::kEsc, control::kEsc);
    default:
      break;
  }
  // 0 is Ctrl+@ (Ctrl+Shift+2; Ctrl+Space sends it too), 1-26 Ctrl+letter,
  // 28-31 Ctrl+\ Ctrl+] Ctrl+^ Ctrl+_: the key of the matching character.
  auto base = static_cast<std::uint8_t>(c >= 1 && c <= 26 ? c + 'a' - 1 : c + 64);
  return LayoutPress(base, c, kLeftCtrlPressed);
}

KeyEvent TypedKey(std::uint8_t c, std::uint32_t state) {
  const LayoutKey& k = kUsLayout[c & 0x7f];
  std::uint8_t character = c;
  // The character the key types with Shift as it is held now.
  if ((state & kShiftPressed) != 0 && !k.shift) character = k.partner;
  if ((state & kShiftPressed) == 0 && k.shift) character = k.partner;
  if ((state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0) character = CtrlCharacter(character);
  return KeyPress(k.scan, k.virtual_key, character, state);
}

KeyEvent EditingKeyPress(EditingKey key, std::uint32_t state) {
  const bool ctrl = (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  switch (key) {
    case EditingKey::kEnter:
      return KeyPress(scan::kEnter, vk::kEnter,
                      ctrl ? control::kLineFeed : control::kCarriageReturn, state);
    case EditingKey::kTab:
      return KeyPress(scan::kTab, vk::kTab, ctrl ? 0 : control::kTab, state);
    case EditingKey::kBackspace:
      return KeyPress(scan::kBackspace, vk::kBackspace,
                      ctrl ? control::kDelete : control::kBackspace, state);
    case EditingKey::kEsc:
      return KeyPress(scan::kEsc, vk::kEsc, control::kEsc, state);
  }
  return KeyPress(scan::kEsc, vk::kEsc, control::kEsc, state);
}

KeyEvent NamedKeyPress(NamedKey key) {
  const NamedEntry& e = kNamedKeys[static_cast<int>(key)];
  return KeyPress(e.scan, e.virtual_key, e.character, e.state);
}

NamedKey FunctionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1);
}

NamedKey KeypadDigitKey(int digit) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kPad0) + digit);
}

}  // namespace fhk

#include "console/pc_keyboard.h"

#include <array>
#include <iterator>
#include <optional>

#include "common/value_table.h"

namespace fhk {
namespace {

struct LayoutKey {
  ScanCode scan{};
  VirtualKey virtual_key{};
  bool shift = false;
  std::uint8_t partner = 0;  // the key's other character: shifted or plain
};

// The US layout's punctuation keys by their plain character.
constexpr TableEntry<char, VirtualKey> kPunctuationKeys[] = {
    {';', vk::kSemicolon},    {'=', vk::kEquals},      {',', vk::kComma},
    {'-', vk::kMinus},        {'.', vk::kPeriod},      {'/', vk::kSlash},
    {'`', vk::kBackquote},    {'[', vk::kLeftBracket}, {'\\', vk::kBackslash},
    {']', vk::kRightBracket}, {'\'', vk::kQuote},
};
static_assert(KeysAreDistinct(kPunctuationKeys));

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
        key_vk = LookUp(kPunctuationKeys, static_cast<char>(plain)).value_or(VirtualKey{});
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

// The control characters Ctrl gives with the US layout's punctuation keys
// that have one.
constexpr TableEntry<std::uint8_t, std::uint8_t> kCtrlPunctuation[] = {
    {'[', control::kEsc},
    {'\\', 28},
    {']', 29},
    {'^', 30},  // Ctrl+Shift+6
    {'_', 31},  // Ctrl+Shift+-
    {' ', ' '},
};
static_assert(KeysAreDistinct(kCtrlPunctuation));

// The control character Ctrl gives with the key that types `c`, as the US
// layout defines them; 0 for none.
std::uint8_t CtrlCharacter(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 1);
  return LookUp(kCtrlPunctuation, c).value_or(0);
}

// Indexed by EditingKey: each key and the character it types alone and with
// Ctrl.
struct EditingEntry {
  ScanCode scan;
  VirtualKey virtual_key;
  std::uint8_t plain;
  std::uint8_t with_ctrl;
};
constexpr EditingEntry kEditingKeys[] = {
    {scan::kEnter, vk::kEnter, control::kCarriageReturn, control::kLineFeed},
    {scan::kTab, vk::kTab, control::kTab, 0},
    {scan::kBackspace, vk::kBackspace, control::kBackspace, control::kDelete},
    {scan::kEsc, vk::kEsc, control::kEsc, control::kEsc},
};
static_assert(std::size(kEditingKeys) == static_cast<std::size_t>(EditingKey::kEsc) + 1);

// The control bytes that keys of their own send on a terminal, and the
// modifiers they stand for.
struct ControlByteKey {
  EditingKey key;
  std::uint32_t state;
};
constexpr TableEntry<std::uint8_t, ControlByteKey> kControlByteKeys[] = {
    {control::kBackspace, {EditingKey::kBackspace, 0}},  // what Backspace sends on some terminals
    {control::kDelete, {EditingKey::kBackspace, 0}},     // what it sends on most
    {control::kTab, {EditingKey::kTab, 0}},
    // Ctrl+Enter, since Enter itself sends CR in raw mode.
    {control::kLineFeed, {EditingKey::kEnter, kLeftCtrlPressed}},
    {control::kCarriageReturn, {EditingKey::kEnter, 0}},
    {control::kEsc, {EditingKey::kEsc, 0}},
};
static_assert(KeysAreDistinct(kControlByteKeys));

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
constexpr NamedEntry PadDigit(int digit) {
  return {kKeypadDigitScans[digit], Vk(vk::kPad0 + digit), static_cast<std::uint8_t>('0' + digit),
          0};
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
    PadDigit(0),
    PadDigit(1),
    PadDigit(2),
    PadDigit(3),
    PadDigit(4),
    PadDigit(5),
    PadDigit(6),
    PadDigit(7),
    PadDigit(8),
    PadDigit(9),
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
  if (std::optional<ControlByteKey> key = LookUp(kControlByteKeys, c)) {
    return EditingKeyPress(key->key, key->state);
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
  const EditingEntry& e = kEditingKeys[static_cast<int>(key)];
  return KeyPress(e.scan, e.virtual_key, ctrl ? e.with_ctrl : e.plain, state);
}

KeyEvent NamedKeyPress(NamedKey key) {
  const NamedEntry& e = kNamedKeys[static_cast<int>(key)];
  return KeyPress(e.scan, e.virtual_key, e.character, e.state);
}

}  // namespace fhk

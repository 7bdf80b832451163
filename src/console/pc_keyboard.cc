#include "console/pc_keyboard.h"

#include <array>

namespace fhk {
namespace {

struct LayoutKey {
  ScanCode scan{};
  VirtualKey virtual_key{};
  bool shift = false;
};

constexpr VirtualKey PunctuationKey(char c) {
  switch (c) {
    case ';': return vk::kSemicolon;
    case '=': return vk::kEquals;
    case ',': return vk::kComma;
    case '-': return vk::kMinus;
    case '.': return vk::kPeriod;
    case '/': return vk::kSlash;
    case '`': return vk::kBackquote;
    case '[': return vk::kLeftBracket;
    case '\\': return vk::kBackslash;
    case ']': return vk::kRightBracket;
    case '\'': return vk::kQuote;
    default: return VirtualKey{};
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
      char plain = row.plain[i];
      auto key_scan = static_cast<ScanCode>(row.first_scan + i);
      VirtualKey key_vk{};
      if (plain >= 'a' && plain <= 'z') {
        key_vk = static_cast<VirtualKey>(plain - 'a' + 'A');
      } else if (plain >= '0' && plain <= '9') {
        key_vk = static_cast<VirtualKey>(plain);
      } else {
        key_vk = PunctuationKey(plain);
      }
      keys[static_cast<unsigned char>(plain)] = {key_scan, key_vk, false};
      keys[static_cast<unsigned char>(row.shifted[i])] = {key_scan, key_vk, true};
    }
  }
  keys[' '] = {scan::kSpace, vk::kSpace, false};
  return keys;
}

constexpr std::array<LayoutKey, 128> kUsLayout = BuildUsLayout();

KeyEvent LayoutPress(std::uint8_t base, std::uint8_t character, std::uint32_t state) {
  const LayoutKey& k = kUsLayout[base & 0x7f];
  return KeyPress(k.scan, k.virtual_key, character, state | (k.shift ? kShiftPressed : 0u));
}

struct NamedEntry {
  ScanCode scan;
  VirtualKey virtual_key;
  std::uint8_t character;
  std::uint32_t state;
};

// Indexed by NamedKey. The cursor and editing block is separate from the
// keypad: Windows flags it as enhanced, and the key reader relies on that
// flag. So are the keypad's Enter and slash, which share their scan codes
// with the main keys.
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
    {scan::kF1, vk::kF1, 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 1), static_cast<VirtualKey>(vk::kF1 + 1), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 2), static_cast<VirtualKey>(vk::kF1 + 2), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 3), static_cast<VirtualKey>(vk::kF1 + 3), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 4), static_cast<VirtualKey>(vk::kF1 + 4), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 5), static_cast<VirtualKey>(vk::kF1 + 5), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 6), static_cast<VirtualKey>(vk::kF1 + 6), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 7), static_cast<VirtualKey>(vk::kF1 + 7), 0, 0},
    {static_cast<ScanCode>(scan::kF1 + 8), static_cast<VirtualKey>(vk::kF1 + 8), 0, 0},
    {scan::kF10, static_cast<VirtualKey>(vk::kF1 + 9), 0, 0},
    {scan::kF11, static_cast<VirtualKey>(vk::kF1 + 10), 0, 0},
    {scan::kF12, static_cast<VirtualKey>(vk::kF1 + 11), 0, 0},
    {scan::kTab, vk::kTab, 9, kShiftPressed},
    {scan::kEnter, vk::kEnter, 13, kEnhancedKey},
    {scan::kPadStar, vk::kPadStar, '*', 0},
    {scan::kPadPlus, vk::kPadPlus, '+', 0},
    {scan::kPadMinus, vk::kPadMinus, '-', 0},
    {scan::kSlash, vk::kPadSlash, '/', kEnhancedKey},
};
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(NamedKey::kPadSlash) + 1);

}  // namespace

KeyEvent PrintableKey(std::uint8_t character) {
  return LayoutPress(character, character, 0);
}

KeyEvent ControlKey(std::uint8_t c) {
  switch (c) {
    case 8:    // BS: what Backspace sends on some terminals
    case 127:  // DEL: what it sends on most
      return KeyPress(scan::kBackspace, vk::kBackspace, 8);
    case 9:
      return KeyPress(scan::kTab, vk::kTab, 9);
    case 10:  // LF: Ctrl+Enter, since Enter itself sends CR in raw mode
      return KeyPress(scan::kEnter, vk::kEnter, 10, kLeftCtrlPressed);
    case 13:
      return KeyPress(scan::kEnter, vk::kEnter, 13);
    case 27:
      return KeyPress(scan::kEsc, vk::kEsc, 27);
    default:
      break;
  }
  // 0 is Ctrl+@ (Ctrl+Shift+2; Ctrl+Space sends it too), 1-26 Ctrl+letter,
  // 28-31 Ctrl+\ Ctrl+] Ctrl+^ Ctrl+_: the key of the matching character.
  auto base = static_cast<std::uint8_t>(c >= 1 && c <= 26 ? c + 'a' - 1 : c + 64);
  return LayoutPress(base, c, kLeftCtrlPressed);
}

KeyEvent NamedKeyPress(NamedKey key) {
  const NamedEntry& e = kNamedKeys[static_cast<int>(key)];
  return KeyPress(e.scan, e.virtual_key, e.character, e.state);
}

NamedKey FunctionKey(int n) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1);
}

}  // namespace fhk

#include "console/key_decoder.h"

#include "common/code_page.h"

// What the decoder understands (anything else that starts with ESC [ or ESC O
// is dropped whole):
//   ESC                      Esc, once the input has been quiet for the gap
//   ESC <key>                <key> with Left Alt held (also before a sequence)
//   CSI A B C D / SS3 A-D    arrows         CSI E / SS3 E   keypad 5
//   CSI H F / SS3 H F        Home End       CSI 1~ 4~, 7~ 8~: Home End too
//   CSI 2~ 3~ 5~ 6~          Ins Del PgUp PgDn
//   SS3 P-S, CSI P-S         F1-F4          CSI 11~-14~, CSI [A-[E: F1-F5
//   CSI 15~ 17~-21~ 23~ 24~  F5-F12         CSI Z           Shift+Tab
//   SS3 M j k m o            keypad Enter * + - /
//   CSI n;m X, SS3 m X       any of these with modifier m = 1 + Shift 1 +
//                            Alt 2 + Ctrl 4 (CSI 1;5A is Ctrl+Up)
//   CSI n$ n^ n@             rxvt's Shift, Ctrl and Ctrl+Shift forms of n~
namespace fhk {
namespace {

constexpr char kEsc = 0x1b;
// A control sequence longer than this is nothing a keyboard sends.
constexpr std::size_t kMaxSequenceLength = 24;

// Virtual-key codes with the Windows values.
enum VirtualKey : std::uint16_t {
  kVkBack = 0x08, kVkTab = 0x09, kVkClear = 0x0C, kVkReturn = 0x0D, kVkEscape = 0x1B,
  kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24,
  kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D,
  kVkDelete = 0x2E, kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSubtract = 0x6D,
  kVkDivide = 0x6F, kVkF1 = 0x70,
};

KeyEvent MakeKey(std::uint16_t scan, std::uint16_t vk, std::uint8_t ch, std::uint32_t state = 0) {
  return KeyEvent{.key_down = true, .virtual_key = vk, .scan_code = scan, .character = ch,
                  .control_state = state};
}

// Printable ASCII on a US keyboard: scan code, virtual key and whether Shift
// is held, built from the keyboard's rows.
struct AsciiKey {
  std::uint8_t scan = 0;
  std::uint8_t vk = 0;
  bool shift = false;
};

constexpr std::uint8_t OemVirtualKey(char c) {
  switch (c) {
    case ';': return 0xBA;
    case '=': return 0xBB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    case '`': return 0xC0;
    case '[': return 0xDB;
    case '\\': return 0xDC;
    case ']': return 0xDD;
    case '\'': return 0xDE;
    default: return 0;
  }
}

constexpr std::array<AsciiKey, 128> BuildAsciiKeys() {
  std::array<AsciiKey, 128> keys{};
  struct Row {
    const char* plain;
    const char* shifted;
    std::uint8_t first_scan;
  };
  constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 2},
      {"qwertyuiop[]", "QWERTYUIOP{}", 16},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
  };
  for (const Row& row : kRows) {
    for (int i = 0; row.plain[i] != '\0'; ++i) {
      char plain = row.plain[i];
      auto scan = static_cast<std::uint8_t>(row.first_scan + i);
      std::uint8_t vk = 0;
      if (plain >= 'a' && plain <= 'z') {
        vk = static_cast<std::uint8_t>(plain - 'a' + 'A');
      } else if (plain >= '0' && plain <= '9') {
        vk = static_cast<std::uint8_t>(plain);
      } else {
        vk = OemVirtualKey(plain);
      }
      keys[static_cast<unsigned char>(plain)] = {scan, vk, false};
      keys[static_cast<unsigned char>(row.shifted[i])] = {scan, vk, true};
    }
  }
  keys[' '] = {57, kVkSpace, false};
  return keys;
}

constexpr std::array<AsciiKey, 128> kAsciiKeys = BuildAsciiKeys();

KeyEvent PrintableKey(std::uint8_t c) {
  const AsciiKey& k = kAsciiKeys[c];
  return MakeKey(k.scan, k.vk, c, k.shift ? std::uint32_t{kShiftPressed} : 0u);
}

// Bytes 0-31 and 127, as the keys that send them.
DecodedKey ControlKey(std::uint8_t c) {
  DecodedKey out;
  switch (c) {
    case 3:
      out.interrupt = true;
      return out;
    case 8:    // BS: what Backspace sends on some terminals
    case 127:  // DEL: what it sends on most
      out.key = MakeKey(14, kVkBack, 8);
      return out;
    case 9:
      out.key = MakeKey(15, kVkTab, 9);
      return out;
    case 10:  // LF: Ctrl+Enter, since Enter itself sends CR in raw mode
      out.key = MakeKey(28, kVkReturn, 10, kLeftCtrlPressed);
      return out;
    case 13:
      out.key = MakeKey(28, kVkReturn, 13);
      return out;
    case 27:
      out.key = MakeKey(1, kVkEscape, 27);
      return out;
    case 0:  // Ctrl+@ (Ctrl+Shift+2); Ctrl+Space sends it too
      out.key = MakeKey(3, '2', 0, kLeftCtrlPressed | kShiftPressed);
      return out;
    case 28: case 29: case 30: case 31: {
      // Ctrl+\ Ctrl+] Ctrl+^ Ctrl+_: the key of the matching ASCII character.
      auto base = static_cast<std::uint8_t>(c + 64);
      const AsciiKey& k = kAsciiKeys[base];
      out.key = MakeKey(k.scan, k.vk, c, kLeftCtrlPressed | (k.shift ? kShiftPressed : 0u));
      return out;
    }
    default: {  // 1-26: Ctrl+letter
      auto letter = static_cast<std::uint8_t>(c + 'a' - 1);
      const AsciiKey& k = kAsciiKeys[letter];
      out.key = MakeKey(k.scan, k.vk, c, kLeftCtrlPressed);
      return out;
    }
  }
}

enum class Named {
  kNone, kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kCenter, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kBackTab,
  kPadEnter, kPadStar, kPadPlus, kPadMinus, kPadSlash,
};

KeyEvent NamedKey(Named key) {
  // The cursor and editing block is separate from the keypad: Windows flags
  // it as enhanced, and the key reader relies on that flag.
  switch (key) {
    case Named::kUp: return MakeKey(72, kVkUp, 0, kEnhancedKey);
    case Named::kDown: return MakeKey(80, kVkDown, 0, kEnhancedKey);
    case Named::kLeft: return MakeKey(75, kVkLeft, 0, kEnhancedKey);
    case Named::kRight: return MakeKey(77, kVkRight, 0, kEnhancedKey);
    case Named::kHome: return MakeKey(71, kVkHome, 0, kEnhancedKey);
    case Named::kEnd: return MakeKey(79, kVkEnd, 0, kEnhancedKey);
    case Named::kPageUp: return MakeKey(73, kVkPrior, 0, kEnhancedKey);
    case Named::kPageDown: return MakeKey(81, kVkNext, 0, kEnhancedKey);
    case Named::kInsert: return MakeKey(82, kVkInsert, 0, kEnhancedKey);
    case Named::kDelete: return MakeKey(83, kVkDelete, 0, kEnhancedKey);
    case Named::kCenter: return MakeKey(76, kVkClear, 0);
    case Named::kBackTab: return MakeKey(15, kVkTab, 9, kShiftPressed);
    case Named::kPadEnter: return MakeKey(28, kVkReturn, 13, kEnhancedKey);
    case Named::kPadStar: return MakeKey(55, kVkMultiply, '*');
    case Named::kPadPlus: return MakeKey(78, kVkAdd, '+');
    case Named::kPadMinus: return MakeKey(74, kVkSubtract, '-');
    case Named::kPadSlash: return MakeKey(53, kVkDivide, '/', kEnhancedKey);
    case Named::kF11: return MakeKey(87, kVkF1 + 10, 0);
    case Named::kF12: return MakeKey(88, kVkF1 + 11, 0);
    default: {
      int n = static_cast<int>(key) - static_cast<int>(Named::kF1);  // F1..F10
      return MakeKey(static_cast<std::uint16_t>(59 + n), static_cast<std::uint16_t>(kVkF1 + n), 0);
    }
  }
}

// The xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8,
// which has no PC key and is ignored). Nothing for values no terminal sends.
std::optional<std::uint32_t> ModifierState(int m) {
  if (m < 1 || m > 16) return std::nullopt;
  int bits = m - 1;
  std::uint32_t state = 0;
  if (bits & 1) state |= kShiftPressed;
  if (bits & 2) state |= kLeftAltPressed;
  if (bits & 4) state |= kLeftCtrlPressed;
  return state;
}

// The key a final byte names when no number is needed (CSI X, SS3 X).
Named LetterKey(char final, bool ss3) {
  switch (final) {
    case 'A': return Named::kUp;
    case 'B': return Named::kDown;
    case 'C': return Named::kRight;
    case 'D': return Named::kLeft;
    case 'E': return Named::kCenter;
    case 'H': return Named::kHome;
    case 'F': return Named::kEnd;
    case 'P': return Named::kF1;
    case 'Q': return Named::kF2;
    case 'R': return Named::kF3;
    case 'S': return Named::kF4;
    case 'Z': return ss3 ? Named::kNone : Named::kBackTab;
    // The keypad in application mode; only some terminals send these.
    case 'M': return ss3 ? Named::kPadEnter : Named::kNone;
    case 'j': return ss3 ? Named::kPadStar : Named::kNone;
    case 'k': return ss3 ? Named::kPadPlus : Named::kNone;
    case 'm': return ss3 ? Named::kPadMinus : Named::kNone;
    case 'o': return ss3 ? Named::kPadSlash : Named::kNone;
    default: return Named::kNone;
  }
}

// The key of CSI n~.
Named TildeKey(int n) {
  switch (n) {
    case 1: case 7: return Named::kHome;  // 1: VT220 "Find"; 7: rxvt
    case 4: case 8: return Named::kEnd;   // 4: VT220 "Select"; 8: rxvt
    case 2: return Named::kInsert;
    case 3: return Named::kDelete;
    case 5: return Named::kPageUp;
    case 6: return Named::kPageDown;
    case 11: return Named::kF1;
    case 12: return Named::kF2;
    case 13: return Named::kF3;
    case 14: return Named::kF4;
    case 15: return Named::kF5;
    case 17: return Named::kF6;
    case 18: return Named::kF7;
    case 19: return Named::kF8;
    case 20: return Named::kF9;
    case 21: return Named::kF10;
    case 23: return Named::kF11;
    case 24: return Named::kF12;
    default: return Named::kNone;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

KeyDecoder::KeyDecoder(const SingleByteTable& upper_half) : single_byte_(upper_half) {}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Decode(false);
}

void KeyDecoder::Timeout(int quiet_ms) {
  if (quiet_ms < kEscapeGapMs) return;
  // A quiet gap ends any sequence, including one being skipped.
  skipping_sequence_ = false;
  if (!pending_.empty()) Decode(true);
}

bool KeyDecoder::Next(DecodedKey& out) {
  if (ready_.empty()) return false;
  out = ready_.front();
  ready_.pop_front();
  return true;
}

void KeyDecoder::Decode(bool settle) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    std::string_view in = std::string_view(pending_).substr(pos);
    if (skipping_sequence_) {
      auto c = static_cast<unsigned char>(in[0]);
      if (c >= 0x20 && c <= 0x3f) {  // parameter and intermediate bytes
        ++pos;
        continue;
      }
      skipping_sequence_ = false;
      if (c >= 0x40 && c <= 0x7e) {  // its final byte
        ++pos;
        continue;
      }
    }
    Step step = DecodeOne(in, settle, true);
    if (step.outcome == Outcome::kNeedMore) break;
    if (step.outcome == Outcome::kKey) ready_.push_back(step.key);
    if (step.outcome == Outcome::kDropAndSkip) skipping_sequence_ = true;
    pos += step.consumed;
  }
  pending_.erase(0, pos);
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::string_view in, bool settle, bool may_prefix) const {
  auto c = static_cast<unsigned char>(in[0]);
  Step step;
  if (c == kEsc) {
    if (in.size() == 1) {
      // A lone ESC is the Esc key only once nothing followed it in time:
      // the same byte starts every sequence and every Alt combination.
      if (!settle) return {Outcome::kNeedMore, 0, {}};
      return {Outcome::kKey, 1, ControlKey(27)};
    }
    if (in[1] == '[') return DecodeControlSequence(in, settle);
    if (in[1] == 'O') return DecodeSs3(in, settle);
    // The second ESC of ESC ESC is the Esc key itself (Alt+Esc).
    if (!may_prefix) return {Outcome::kKey, 1, ControlKey(27)};
    Step inner = DecodeOne(in.substr(1), settle, false);
    if (inner.outcome == Outcome::kNeedMore) return inner;
    inner.consumed += 1;
    if (inner.outcome == Outcome::kKey && !inner.key.interrupt) {
      inner.key.key.control_state |= kLeftAltPressed;
    }
    return inner;
  }
  if (c < 0x20 || c == 0x7f) return {Outcome::kKey, 1, ControlKey(c)};
  if (c < 0x7f) return {Outcome::kKey, 1, {false, PrintableKey(c)}};
  return DecodeMultiByte(in, settle);
}

KeyDecoder::Step KeyDecoder::DecodeControlSequence(std::string_view in, bool settle) const {
  // in = ESC [ ...
  if (in.size() == 2) {
    if (!settle) return {Outcome::kNeedMore, 0, {}};
    // Nothing followed in time: the user typed Alt+[.
    DecodedKey key{false, PrintableKey('[')};
    key.key.control_state |= kLeftAltPressed;
    return {Outcome::kKey, 2, key};
  }
  if (in[2] == '[') {  // the Linux console's ESC [ [ A..E
    if (in.size() == 3) return {settle ? Outcome::kDrop : Outcome::kNeedMore, settle ? 3u : 0u, {}};
    auto f = static_cast<unsigned char>(in[3]);
    if (f >= 'A' && f <= 'E') {
      auto n = static_cast<Named>(static_cast<int>(Named::kF1) + (f - 'A'));
      return {Outcome::kKey, 4, {false, NamedKey(n)}};
    }
    // Anything but a final byte starts something new and is kept.
    return {Outcome::kDrop, (f >= 0x40 && f <= 0x7e) ? 4u : 3u, {}};
  }

  std::size_t i = 2;
  std::size_t params_end = 0;
  char final = 0;
  for (; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    // '$' is rxvt's Shift form of CSI n~; no keyboard sends it as an
    // intermediate byte, and waiting for another final byte would eat a key.
    if ((b >= 0x40 && b <= 0x7e) || b == '$') {
      final = static_cast<char>(b);
      break;
    }
    if (b >= 0x20 && b <= 0x3f) {
      if (b <= 0x2f && params_end == 0) params_end = i;
      // Far too long for a key: the rest of it is skipped up to its end.
      if (i + 1 >= kMaxSequenceLength) return {Outcome::kDropAndSkip, i + 1, {}};
      continue;
    }
    // A control byte or a non-ASCII byte inside: the sequence is broken;
    // drop what came so far and decode this byte afresh.
    return {Outcome::kDrop, i, {}};
  }
  if (final == 0) {
    if (!settle) return {Outcome::kNeedMore, 0, {}};
    return {Outcome::kDrop, in.size(), {}};  // cut short: dropped, never typed
  }
  const std::size_t consumed = i + 1;
  Step drop{Outcome::kDrop, consumed, {}};
  // Intermediate bytes, or parameter bytes after them: nothing a key sends.
  if (params_end != 0) return drop;
  std::string_view params = in.substr(2, i - 2);
  if (!params.empty() && !IsDigit(params[0]) && params[0] != ';') return drop;  // private (<=>?)

  int fields[2] = {0, 1};
  bool given[2] = {false, false};
  int field = 0;
  for (char p : params) {
    if (p == ';') {
      if (++field >= 2) return drop;
      continue;
    }
    if (!IsDigit(p)) return drop;  // ':' sub-parameters
    int& v = fields[field];
    if (!given[field]) v = 0;
    given[field] = true;
    if (v < 10000) v = v * 10 + (p - '0');
  }
  std::optional<std::uint32_t> mods = ModifierState(fields[1]);
  if (!mods) return drop;

  Named key = Named::kNone;
  std::uint32_t extra = 0;
  switch (final) {
    case '~': key = TildeKey(fields[0]); break;
    case '$': key = TildeKey(fields[0]); extra = kShiftPressed; break;
    case '^': key = TildeKey(fields[0]); extra = kLeftCtrlPressed; break;
    case '@': key = TildeKey(fields[0]); extra = kLeftCtrlPressed | kShiftPressed; break;
    default:
      // CSI X and CSI 1;m X; any other first number is not a key.
      if (fields[0] > 1) return drop;
      key = LetterKey(final, false);
      break;
  }
  if (key == Named::kNone) return drop;
  DecodedKey out{false, NamedKey(key)};
  out.key.control_state |= *mods | extra;
  return {Outcome::kKey, consumed, out};
}

KeyDecoder::Step KeyDecoder::DecodeSs3(std::string_view in, bool settle) const {
  // in = ESC O [digits] X
  if (in.size() == 2) {
    if (!settle) return {Outcome::kNeedMore, 0, {}};
    DecodedKey key{false, PrintableKey('O')};  // Alt+Shift+O, typed alone
    key.key.control_state |= kLeftAltPressed;
    return {Outcome::kKey, 2, key};
  }
  std::size_t i = 2;
  // Some terminals put the modifier between O and the final byte (ESC O 5 A).
  for (; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    if (b >= 0x40 && b <= 0x7e) break;
    if (b < 0x30 || b > 0x3f) return {Outcome::kDrop, i, {}};
    if (i + 1 >= kMaxSequenceLength) return {Outcome::kDropAndSkip, i + 1, {}};
  }
  if (i == in.size()) {
    if (!settle) return {Outcome::kNeedMore, 0, {}};
    return {Outcome::kDrop, i, {}};
  }
  Step drop{Outcome::kDrop, i + 1, {}};
  int modifier = i == 2 ? 1 : 0;
  for (char p : in.substr(2, i - 2)) {
    if (!IsDigit(p)) return drop;
    if (modifier < 100) modifier = modifier * 10 + (p - '0');
  }
  std::optional<std::uint32_t> mods = ModifierState(modifier);
  Named key = LetterKey(in[i], true);
  if (!mods || key == Named::kNone) return drop;
  DecodedKey out{false, NamedKey(key)};
  out.key.control_state |= *mods;
  return {Outcome::kKey, i + 1, out};
}

KeyDecoder::Step KeyDecoder::DecodeMultiByte(std::string_view in, bool settle) const {
  auto lead = static_cast<unsigned char>(in[0]);
  auto typed = [](std::uint8_t byte, std::size_t consumed) {
    return Step{Outcome::kKey, consumed, {false, MakeKey(0, 0, byte)}};
  };
  if (single_byte_) {
    std::optional<std::uint8_t> byte = (*single_byte_)[lead - 128];
    if (!byte) return {Outcome::kDrop, 1, {}};
    return typed(*byte, 1);
  }
  // UTF-8. Overlong forms, surrogates and stray continuation bytes are
  // dropped, so no other spelling of a control character gets through.
  std::size_t length = 0;
  char32_t c = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    c = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    c = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return {Outcome::kDrop, 1, {}};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= in.size()) {
      if (!settle) return {Outcome::kNeedMore, 0, {}};
      return {Outcome::kDrop, k, {}};
    }
    auto b = static_cast<unsigned char>(in[k]);
    unsigned char lo = k == 1 ? low : 0x80;
    unsigned char hi = k == 1 ? high : 0xbf;
    if (b < lo || b > hi) return {Outcome::kDrop, k, {}};
    c = (c << 6) | (b & 0x3f);
  }
  std::optional<std::uint8_t> byte = UnicodeToCp852(c);
  // Below 128 only ASCII comes back, and that can't be spelt this way.
  if (!byte || *byte < 128) return {Outcome::kDrop, length, {}};
  return typed(*byte, length);
}

}  // namespace fhk

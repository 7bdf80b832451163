#include "console/terminal_keys.h"

#include <cstdint>

#include "console/pc_keyboard.h"

// The keys known (any other sequence names no key):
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
std::optional<NamedKey> LetterKey(char final, bool ss3) {
  switch (final) {
    case 'A': return NamedKey::kUp;
    case 'B': return NamedKey::kDown;
    case 'C': return NamedKey::kRight;
    case 'D': return NamedKey::kLeft;
    case 'E': return NamedKey::kCenter;
    case 'H': return NamedKey::kHome;
    case 'F': return NamedKey::kEnd;
    case 'P': return NamedKey::kF1;
    case 'Q': return NamedKey::kF2;
    case 'R': return NamedKey::kF3;
    case 'S': return NamedKey::kF4;
    default: break;
  }
  if (!ss3) {
    if (final == 'Z') return NamedKey::kBackTab;
    return std::nullopt;
  }
  // The keypad in application mode; only some terminals send these.
  switch (final) {
    case 'M': return NamedKey::kPadEnter;
    case 'j': return NamedKey::kPadStar;
    case 'k': return NamedKey::kPadPlus;
    case 'm': return NamedKey::kPadMinus;
    case 'o': return NamedKey::kPadSlash;
    default: return std::nullopt;
  }
}

// The key of CSI n~.
std::optional<NamedKey> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return NamedKey::kHome;  // 1: VT220 "Find"; 7: rxvt
    case 4: case 8: return NamedKey::kEnd;   // 4: VT220 "Select"; 8: rxvt
    case 2: return NamedKey::kInsert;
    case 3: return NamedKey::kDelete;
    case 5: return NamedKey::kPageUp;
    case 6: return NamedKey::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11);
    case 23: case 24: return FunctionKey(n - 12);
    default: return std::nullopt;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

KeyEvent WithState(NamedKey key, std::uint32_t state) {
  KeyEvent event = NamedKeyPress(key);
  event.control_state |= state;
  return event;
}

std::optional<KeyEvent> CsiKey(const ControlSequence& seq) {
  if (!seq.intermediates.empty()) return std::nullopt;
  // At most two numbers, the key and the modifier; a private marker (<=>?)
  // or a ':' sub-parameter makes it something other than a key.
  int fields[2] = {0, 1};
  bool given[2] = {false, false};
  int field = 0;
  for (char p : seq.parameters) {
    if (p == ';') {
      if (++field >= 2) return std::nullopt;
      continue;
    }
    if (!IsDigit(p)) return std::nullopt;
    int& v = fields[field];
    if (!given[field]) v = 0;
    given[field] = true;
    if (v < 10000) v = v * 10 + (p - '0');
  }
  std::optional<std::uint32_t> mods = ModifierState(fields[1]);
  if (!mods) return std::nullopt;

  std::optional<NamedKey> key;
  std::uint32_t extra = 0;
  switch (seq.final) {
    case '~': key = TildeKey(fields[0]); break;
    case '$': key = TildeKey(fields[0]); extra = kShiftPressed; break;
    case '^': key = TildeKey(fields[0]); extra = kLeftCtrlPressed; break;
    case '@': key = TildeKey(fields[0]); extra = kLeftCtrlPressed | kShiftPressed; break;
    default:
      // CSI X and CSI 1;m X; any other first number is not a key.
      if (fields[0] > 1) return std::nullopt;
      key = LetterKey(seq.final, false);
      break;
  }
  if (!key) return std::nullopt;
  return WithState(*key, *mods | extra);
}

std::optional<KeyEvent> Ss3Key(const ControlSequence& seq) {
  // Some terminals put the modifier between O and the final byte (ESC O 5 A).
  int modifier = seq.parameters.empty() ? 1 : 0;
  for (char p : seq.parameters) {
    if (!IsDigit(p)) return std::nullopt;
    if (modifier < 100) modifier = modifier * 10 + (p - '0');
  }
  std::optional<std::uint32_t> mods = ModifierState(modifier);
  std::optional<NamedKey> key = LetterKey(seq.final, true);
  if (!mods || !key) return std::nullopt;
  return WithState(*key, *mods);
}

}  // namespace

std::optional<KeyEvent> KeyOfSequence(const ControlSequence& seq) {
  switch (seq.kind) {
    case ControlSequence::Kind::kCsi:
      return CsiKey(seq);
    case ControlSequence::Kind::kSs3:
      return Ss3Key(seq);
    case ControlSequence::Kind::kLinuxFunction:
      if (seq.final < 'A' || seq.final > 'E') return std::nullopt;
      return NamedKeyPress(FunctionKey(seq.final - 'A' + 1));
  }
  return std::nullopt;
}

}  // namespace fhk

#include "terminal_protocol/terminal_keys.h"

#include <cstdint>

#include "common/code_page.h"
#include "console/pc_keyboard.h"

// The keys known (any other sequence names no key):
//   CSI A B C D / SS3 A-D    arrows         CSI E / SS3 E, CSI G: keypad 5
//   CSI H F / SS3 H F        Home End       CSI 1~ 4~, 7~ 8~: Home End too
//   CSI 2~ 3~ 5~ 6~          Ins Del PgUp PgDn
//   SS3 P-S, CSI P-S         F1-F4          CSI 11~-14~, CSI [A-[E: F1-F5
//   CSI 15~ 17~-21~ 23~ 24~  F5-F12         CSI Z           Shift+Tab
//   CSI 25~ 26~ 28~ 29~ 31~-34~: F13-F20; the Linux console's Shift+F1-F8;
//                            rxvt's Shift+F3-F10
//   SS3 M j k l m n o        keypad Enter * + + - . / (application mode)
//   SS3 p-y                  keypad 0-9 (application mode)
//   the Linux console's application keypad has / * - at SS3 Q R S
//   CSI n;m X, SS3 m X       any of these with modifier m = 1 + Shift 1 +
//                            Alt 2 + Ctrl 4 (CSI 1;5A is Ctrl+Up); with
//                            the kitty protocol also m:e, the event e
//                            1 press, 2 repeat, 3 release
//   CSI a-d, SS3 a-d         rxvt's Shift+arrows and Ctrl+arrows
//   CSI n$ n^ n@             rxvt's Shift, Ctrl and Ctrl+Shift forms of n~
//                            ($ only where TERM names rxvt)
//   CSI 27;m;c~              xterm's modifyOtherKeys: character c with m
//   CSI c;m;t u              the kitty protocol (and xterm's other format):
//                            key c (a character, or a number of the
//                            protocol's own for keys without one), typed
//                            text t
// and the mouse reports (MouseOfSequence): CSI < b;x;y M and m.
namespace fhk {
namespace {

constexpr std::uint32_t kCtrl = kLeftCtrlPressed | kRightCtrlPressed;

// Numeric parameters: fields split by ';', each with sub-parameters split
// by ':'. -1 marks an empty one.
struct Parameters {
  static constexpr int kFields = 4;
  static constexpr int kSubs = 4;
  int count = 0;
  int subs[kFields] = {};  // how many ':' each field holds
  int value[kFields][kSubs];

  int Get(int field, int sub, int fallback) const {
    if (field >= count) return fallback;
    int v = value[field][sub];
    return v < 0 ? fallback : v;
  }
};

// Nothing for a private marker (<=>?) or too many fields: no key sends one.
// Further sub-parameters (more text than one character) are ignored.
std::optional<Parameters> ParseParameters(std::string_view text) {
  Parameters p;
  for (auto& field : p.value) {
    for (int& v : field) v = -1;
  }
  p.count = 1;
  int sub = 0;
  for (char c : text) {
    if (c == ';') {
      if (++p.count > Parameters::kFields) return std::nullopt;
      sub = 0;
    } else if (c == ':') {
      ++sub;
      ++p.subs[p.count - 1];
    } else if (c >= '0' && c <= '9') {
      if (sub >= Parameters::kSubs) continue;
      int& v = p.value[p.count - 1][sub];
      if (v < 0) v = 0;
      if (v < 10'000'000) v = v * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return p;
}

// The modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4; the kitty protocol
// adds Super 8, Hyper 16, Meta 32, Caps Lock 64, Num Lock 128, which have
// no PC counterpart here and are ignored. Nothing for values no terminal
// sends.
std::optional<std::uint32_t> ModifierState(int m) {
  if (m < 1 || m > 256) return std::nullopt;
  int bits = m - 1;
  std::uint32_t state = 0;
  if (bits & 1) state |= kShiftPressed;
  if (bits & 2) state |= kLeftAltPressed;
  if (bits & 4) state |= kLeftCtrlPressed;
  return state;
}

// The modifiers and event type of field `field` (m or m:e).
struct Modifiers {
  std::uint32_t state = 0;
  bool release = false;
};
std::optional<Modifiers> ModifiersOf(const Parameters& p, int field) {
  std::optional<std::uint32_t> state = ModifierState(p.Get(field, 0, 1));
  int event = p.Get(field, 1, 1);
  if (!state || event < 1 || event > 3) return std::nullopt;
  return Modifiers{*state, event == 3};
}

struct Named {
  NamedKey key;
  std::uint32_t extra = 0;  // modifiers the sequence itself stands for
};

// The key a final byte names when no number is needed (CSI X, SS3 X).
std::optional<Named> LetterKey(char final, bool ss3, TerminalFamily family) {
  switch (final) {
    case 'A':
      return Named{NamedKey::kUp};
    case 'B':
      return Named{NamedKey::kDown};
    case 'C':
      return Named{NamedKey::kRight};
    case 'D':
      return Named{NamedKey::kLeft};
    case 'E':
      return Named{NamedKey::kCenter};
    case 'H':
      return Named{NamedKey::kHome};
    case 'F':
      return Named{NamedKey::kEnd};
    case 'P':
      return Named{NamedKey::kF1};
    default:
      break;
  }
  // The Linux console's application keypad puts / * - where others have
  // F2-F4; it sends F2-F4 as CSI [B-[D.
  if (ss3 && family == TerminalFamily::kLinux) {
    if (final == 'Q') return Named{NamedKey::kPadSlash};
    if (final == 'R') return Named{NamedKey::kPadStar};
    if (final == 'S') return Named{NamedKey::kPadMinus};
  }
  switch (final) {
    case 'Q':
      return Named{NamedKey::kF2};
    case 'R':
      return Named{NamedKey::kF3};
    case 'S':
      return Named{NamedKey::kF4};
    default:
      break;
  }
  if (!ss3) {
    switch (final) {
      case 'Z':
        return Named{NamedKey::kBackTab};
      case 'G':
        return Named{NamedKey::kCenter};  // the Linux console's keypad 5
      // rxvt's Shift+arrows.
      case 'a':
        return Named{NamedKey::kUp, kShiftPressed};
      case 'b':
        return Named{NamedKey::kDown, kShiftPressed};
      case 'c':
        return Named{NamedKey::kRight, kShiftPressed};
      case 'd':
        return Named{NamedKey::kLeft, kShiftPressed};
      default:
        return std::nullopt;
    }
  }
  // The keypad in application mode; only some terminals send these. The
  // key at the PC's + sends l on a VT220 keypad (its comma).
  if (final >= 'p' && final <= 'y') return Named{KeypadDigitKey(final - 'p')};
  switch (final) {
    case 'M':
      return Named{NamedKey::kPadEnter};
    case 'j':
      return Named{NamedKey::kPadStar};
    case 'k':
    case 'l':
      return Named{NamedKey::kPadPlus};
    case 'm':
      return Named{NamedKey::kPadMinus};
    case 'n':
      return Named{NamedKey::kPadDecimal};
    case 'o':
      return Named{NamedKey::kPadSlash};
    // rxvt's Ctrl+arrows.
    case 'a':
      return Named{NamedKey::kUp, kLeftCtrlPressed};
    case 'b':
      return Named{NamedKey::kDown, kLeftCtrlPressed};
    case 'c':
      return Named{NamedKey::kRight, kLeftCtrlPressed};
    case 'd':
      return Named{NamedKey::kLeft, kLeftCtrlPressed};
    default:
      return std::nullopt;
  }
}

// CSI 25~ to CSI 34~ (with gaps at 27 and 30): what the keys are called
// (F13-F20) everywhere but on the Linux console, where they are Shift+F1-F8,
// and rxvt, where they are Shift+F3-F10.
std::optional<Named> UpperFunctionKey(int n, TerminalFamily family) {
  int index = 0;  // 1 for 25~ up to 8 for 34~
  switch (n) {
    case 25:
      index = 1;
      break;
    case 26:
      index = 2;
      break;
    case 28:
      index = 3;
      break;
    case 29:
      index = 4;
      break;
    case 31:
      index = 5;
      break;
    case 32:
      index = 6;
      break;
    case 33:
      index = 7;
      break;
    case 34:
      index = 8;
      break;
    default:
      return std::nullopt;
  }
  switch (family) {
    case TerminalFamily::kLinux:
      return Named{FunctionKey(index), kShiftPressed};
    case TerminalFamily::kRxvt:
      return Named{FunctionKey(index + 2), kShiftPressed};
    case TerminalFamily::kXterm:
      break;
  }
  return Named{FunctionKey(12 + index)};
}

// The key of CSI n~.
std::optional<Named> TildeKey(int n, TerminalFamily family) {
  switch (n) {
    case 1:
    case 7:
      return Named{NamedKey::kHome};  // 1: VT220 "Find"; 7: rxvt
    case 4:
    case 8:
      return Named{NamedKey::kEnd};  // 4: VT220 "Select"; 8: rxvt
    case 2:
      return Named{NamedKey::kInsert};
    case 3:
      return Named{NamedKey::kDelete};
    case 5:
      return Named{NamedKey::kPageUp};
    case 6:
      return Named{NamedKey::kPageDown};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Named{FunctionKey(n - 10)};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Named{FunctionKey(n - 11)};
    case 23:
    case 24:
      return Named{FunctionKey(n - 12)};
    case 57427:
      return Named{NamedKey::kCenter};  // the kitty protocol's keypad 5
    default:
      return UpperFunctionKey(n, family);
  }
}

// The kitty protocol's numbers for keys without a character.
std::optional<NamedKey> KittyFunctionalKey(int code) {
  if (code >= 57376 && code <= 57387) return FunctionKey(13 + code - 57376);  // F13-F24
  if (code >= 57399 && code <= 57408) return KeypadDigitKey(code - 57399);
  switch (code) {
    case 57358:
      return NamedKey::kCapsLock;
    case 57359:
      return NamedKey::kScrollLock;
    case 57360:
      return NamedKey::kNumLock;
    case 57409:
      return NamedKey::kPadDecimal;
    case 57410:
      return NamedKey::kPadSlash;
    case 57411:
      return NamedKey::kPadStar;
    case 57412:
      return NamedKey::kPadMinus;
    case 57413:
      return NamedKey::kPadPlus;
    case 57414:
      return NamedKey::kPadEnter;
    case 57417:
      return NamedKey::kPadLeft;
    case 57418:
      return NamedKey::kPadRight;
    case 57419:
      return NamedKey::kPadUp;
    case 57420:
      return NamedKey::kPadDown;
    case 57421:
      return NamedKey::kPadPageUp;
    case 57422:
      return NamedKey::kPadPageDown;
    case 57423:
      return NamedKey::kPadHome;
    case 57424:
      return NamedKey::kPadEnd;
    case 57425:
      return NamedKey::kPadInsert;
    case 57426:
      return NamedKey::kPadDelete;
    case 57427:
      return NamedKey::kCenter;
    case 57441:
      return NamedKey::kLeftShift;
    case 57442:
      return NamedKey::kLeftCtrl;
    case 57443:
      return NamedKey::kLeftAlt;
    case 57447:
      return NamedKey::kRightShift;
    case 57448:
      return NamedKey::kRightCtrl;
    case 57449:
      return NamedKey::kRightAlt;
    default:
      return std::nullopt;  // Super, media keys and the like: no PC key
  }
}

// The key of a character code (xterm's modifyOtherKeys, the kitty
// protocol) pressed with `state`. `text`, when given, is the character the
// key typed. Nothing for a key with no PC counterpart, or whose character
// code page 852 lacks.
std::optional<KeyEvent> CodeKey(int code, std::uint32_t state, int text) {
  switch (code) {
    case 13:
      return EditingKeyPress(EditingKey::kEnter, state);
    case 9:
      return EditingKeyPress(EditingKey::kTab, state);
    case 8:
    case 127:
      return EditingKeyPress(EditingKey::kBackspace, state);
    case 27:
      return EditingKeyPress(EditingKey::kEsc, state);
    default:
      break;
  }
  if (code >= 57344 && code <= 63743) {
    std::optional<NamedKey> named = KittyFunctionalKey(code);
    if (!named) return std::nullopt;
    KeyEvent key = NamedKeyPress(*named);
    key.control_state |= state;
    return key;
  }
  std::optional<std::uint8_t> typed;
  if (text > 0) {
    typed = UnicodeToCp852(static_cast<char32_t>(text));
    if (!typed) return std::nullopt;
  }
  if (code >= 0x20 && code < 0x7f) {
    KeyEvent key = TypedKey(static_cast<std::uint8_t>(code), state);
    if (typed) key.character = *typed;
    return key;
  }
  // A character beyond ASCII: no US key has it.
  if (!typed) typed = UnicodeToCp852(static_cast<char32_t>(code));
  if (!typed || *typed < 0x80) return std::nullopt;
  return KeyPress(ScanCode{}, VirtualKey{}, *typed, state);
}

std::optional<SequenceKey> Finish(KeyEvent key, const Modifiers& mods) {
  key.control_state |= mods.state;
  key.key_down = !mods.release;
  // Ctrl+C with the keyboard protocols on arrives as a sequence rather
  // than as byte 3, and interrupts all the same.
  bool interrupt = key.key_down && key.virtual_key == 'C' && (key.control_state & kCtrl) != 0;
  return SequenceKey{key, interrupt};
}

std::optional<SequenceKey> NamedResult(std::optional<Named> named, Modifiers mods) {
  if (!named) return std::nullopt;
  mods.state |= named->extra;
  return Finish(NamedKeyPress(named->key), mods);
}

std::optional<SequenceKey> CsiKey(const ControlSequence& seq, TerminalFamily family) {
  std::optional<Parameters> p = ParseParameters(seq.parameters);
  if (!p || !seq.intermediates.empty() || p->subs[1] > 1) return std::nullopt;
  const int first = p->Get(0, 0, 0);
  if (seq.final == 'u') {
    // Sub-parameters of the key are the protocol's alternate keys.
    std::optional<Modifiers> mods = ModifiersOf(*p, 1);
    if (!mods || p->count > 3 || p->value[0][0] < 0) return std::nullopt;
    std::optional<KeyEvent> key = CodeKey(first, mods->state, p->Get(2, 0, 0));
    if (!key) return std::nullopt;
    return Finish(*key, *mods);
  }
  if (seq.final == '~' && first == 27 && p->count == 3) {
    std::optional<Modifiers> mods = ModifiersOf(*p, 1);
    int code = p->Get(2, 0, -1);
    if (!mods || code < 0) return std::nullopt;
    std::optional<KeyEvent> key = CodeKey(code, mods->state, 0);
    if (!key) return std::nullopt;
    return Finish(*key, *mods);
  }
  if (p->count > 2 || p->subs[0] > 0) return std::nullopt;
  std::optional<Modifiers> mods = ModifiersOf(*p, 1);
  if (!mods) return std::nullopt;
  switch (seq.final) {
    case '~':
      return NamedResult(TildeKey(first, family), *mods);
    case '$':
      // rxvt's Shift form of n~ ('$' ends a sequence only there).
      if (family != TerminalFamily::kRxvt) return std::nullopt;
      mods->state |= kShiftPressed;
      return NamedResult(TildeKey(first, family), *mods);
    case '^':
      mods->state |= kLeftCtrlPressed;
      return NamedResult(TildeKey(first, family), *mods);
    case '@':
      mods->state |= kLeftCtrlPressed | kShiftPressed;
      return NamedResult(TildeKey(first, family), *mods);
    default:
      // CSI X and CSI 1;m X; any other first number is not a key.
      if (first > 1) return std::nullopt;
      return NamedResult(LetterKey(seq.final, false, family), *mods);
  }
}

std::optional<SequenceKey> Ss3Key(const ControlSequence& seq, TerminalFamily family) {
  // Some terminals put the modifier between O and the final byte (ESC O 5 A).
  int modifier = seq.parameters.empty() ? 1 : 0;
  for (char p : seq.parameters) {
    if (p < '0' || p > '9') return std::nullopt;
    if (modifier < 1000) modifier = modifier * 10 + (p - '0');
  }
  std::optional<std::uint32_t> state = ModifierState(modifier);
  if (!state) return std::nullopt;
  return NamedResult(LetterKey(seq.final, true, family), {*state, false});
}

}  // namespace

TerminalFamily FamilyOfTerm(std::string_view term) {
  if (term == "linux" || term.starts_with("linux-") || term.starts_with("con")) {
    return TerminalFamily::kLinux;
  }
  if (term.starts_with("rxvt") || term.starts_with("urxvt")) return TerminalFamily::kRxvt;
  return TerminalFamily::kXterm;
}

std::optional<SequenceKey> KeyOfSequence(const ControlSequence& seq, TerminalFamily family) {
  switch (seq.kind) {
    case ControlSequence::Kind::kCsi:
      return CsiKey(seq, family);
    case ControlSequence::Kind::kSs3:
      return Ss3Key(seq, family);
    case ControlSequence::Kind::kLinuxFunction:
      if (seq.final < 'A' || seq.final > 'E') return std::nullopt;
      return SequenceKey{NamedKeyPress(FunctionKey(seq.final - 'A' + 1))};
  }
  return std::nullopt;
}

MouseEvent MouseOfButton(int button, bool pressed) {
  // Only a press of button 4 or 5, which the wheel's turns send, with any
  // modifier; a move with a button held sets 32 and is no turn.
  constexpr int kWheel = 64, kMove = 32, kMoreButtons = 128;
  if (!pressed || (button & (kWheel | kMove | kMoreButtons)) != kWheel) return {};
  switch (button & 3) {
    case 0:
      return {1};
    case 1:
      return {-1};
    default:
      return {};  // buttons 6 and 7: the wheel tilted sideways
  }
}

std::optional<MouseEvent> MouseOfSequence(const ControlSequence& seq) {
  if (seq.kind != ControlSequence::Kind::kCsi || !seq.intermediates.empty() ||
      seq.parameters.empty() || seq.parameters[0] != '<' ||
      (seq.final != 'M' && seq.final != 'm')) {
    return std::nullopt;
  }
  std::optional<Parameters> p = ParseParameters(seq.parameters.substr(1));
  if (!p || p->count != 3 || p->subs[0] > 0 || p->value[0][0] < 0) return std::nullopt;
  return MouseOfButton(p->value[0][0], seq.final == 'M');
}

std::optional<TerminalReply> ReplyOfSequence(const ControlSequence& seq) {
  if (seq.kind != ControlSequence::Kind::kCsi || !seq.intermediates.empty() ||
      seq.parameters.empty()) {
    return std::nullopt;
  }
  const char marker = seq.parameters[0];
  std::optional<Parameters> p = ParseParameters(seq.parameters.substr(1));
  if (!p) return std::nullopt;
  if (marker == '?' && seq.final == 'c')
    return TerminalReply{TerminalReply::Kind::kDeviceAttributes, 0};
  if (marker == '?' && seq.final == 'u' && p->count == 1) {
    return TerminalReply{TerminalReply::Kind::kKeyboardFlags, p->Get(0, 0, 0)};
  }
  if (marker == '>' && seq.final == 'm' && p->Get(0, 0, -1) == 4 && p->count <= 2) {
    return TerminalReply{TerminalReply::Kind::kModifyOtherKeys, p->Get(1, 0, 0)};
  }
  return std::nullopt;
}

}  // namespace fhk

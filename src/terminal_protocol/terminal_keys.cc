#include "terminal_protocol/terminal_keys.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/code_page.h"
#include "common/value_table.h"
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

// The keys a final byte names when no number is needed, in CSI X and SS3 X
// alike (and with a modifier: CSI 1;m X, SS3 m X).
constexpr TableEntry<char, Named> kLetterKeys[] = {
    {'A', {NamedKey::kUp}},   {'B', {NamedKey::kDown}},   {'C', {NamedKey::kRight}},
    {'D', {NamedKey::kLeft}}, {'E', {NamedKey::kCenter}}, {'H', {NamedKey::kHome}},
    {'F', {NamedKey::kEnd}},  {'P', {NamedKey::kF1}},     {'Q', {NamedKey::kF2}},
    {'R', {NamedKey::kF3}},   {'S', {NamedKey::kF4}},
};
static_assert(KeysAreDistinct(kLetterKeys));

// The keys of CSI X alone.
constexpr TableEntry<char, Named> kCsiLetterKeys[] = {
    {'Z', {NamedKey::kBackTab}},
    {'G', {NamedKey::kCenter}},  // the Linux console's keypad 5
    // rxvt's Shift+arrows.
    {'a', {NamedKey::kUp, kShiftPressed}},
    {'b', {NamedKey::kDown, kShiftPressed}},
    {'c', {NamedKey::kRight, kShiftPressed}},
    {'d', {NamedKey::kLeft, kShiftPressed}},
};
static_assert(KeysAreDistinct(kCsiLetterKeys));

// The keys of SS3 X alone: the keypad in application mode, which only some
// terminals send. The key at the PC's + sends l on a VT220 keypad (its
// comma).
constexpr TableEntry<char, Named> kSs3LetterKeys[] = {
    {'M', {NamedKey::kPadEnter}},
    {'j', {NamedKey::kPadStar}},
    {'k', {NamedKey::kPadPlus}},
    {'l', {NamedKey::kPadPlus}},
    {'m', {NamedKey::kPadMinus}},
    {'n', {NamedKey::kPadDecimal}},
    {'o', {NamedKey::kPadSlash}},
    {'p', {NamedKey::kPad0}},
    {'q', {NamedKey::kPad1}},
    {'r', {NamedKey::kPad2}},
    {'s', {NamedKey::kPad3}},
    {'t', {NamedKey::kPad4}},
    {'u', {NamedKey::kPad5}},
    {'v', {NamedKey::kPad6}},
    {'w', {NamedKey::kPad7}},
    {'x', {NamedKey::kPad8}},
    {'y', {NamedKey::kPad9}},
    // rxvt's Ctrl+arrows.
    {'a', {NamedKey::kUp, kLeftCtrlPressed}},
    {'b', {NamedKey::kDown, kLeftCtrlPressed}},
    {'c', {NamedKey::kRight, kLeftCtrlPressed}},
    {'d', {NamedKey::kLeft, kLeftCtrlPressed}},
};
static_assert(KeysAreDistinct(kSs3LetterKeys));

// The Linux console's application keypad puts / * - where others have
// F2-F4 (it sends F2-F4 as CSI [B-[D).
constexpr TableEntry<char, Named> kLinuxSs3LetterKeys[] = {
    {'Q', {NamedKey::kPadSlash}},
    {'R', {NamedKey::kPadStar}},
    {'S', {NamedKey::kPadMinus}},
};
static_assert(KeysAreDistinct(kLinuxSs3LetterKeys));

// The key a final byte names when no number is needed (CSI X, SS3 X).
std::optional<Named> LetterKey(char final, bool ss3, TerminalFamily family) {
  if (ss3 && family == TerminalFamily::kLinux) {
    if (std::optional<Named> named = LookUp(kLinuxSs3LetterKeys, final)) return named;
  }
  if (std::optional<Named> named = LookUp(kLetterKeys, final)) return named;
  return ss3 ? LookUp(kSs3LetterKeys, final) : LookUp(kCsiLetterKeys, final);
}

// The keys of CSI n~ that every terminal family reads alike.
constexpr TableEntry<int, Named> kTildeKeys[] = {
    // The editing block; VT220's Find and Select and rxvt's 7 and 8 are
    // Home and End.
    {1, {NamedKey::kHome}},
    {7, {NamedKey::kHome}},
    {4, {NamedKey::kEnd}},
    {8, {NamedKey::kEnd}},
    {2, {NamedKey::kInsert}},
    {3, {NamedKey::kDelete}},
    {5, {NamedKey::kPageUp}},
    {6, {NamedKey::kPageDown}},
    // F1-F12, in runs with gaps at 16 and 22.
    {11, {NamedKey::kF1}},
    {12, {NamedKey::kF2}},
    {13, {NamedKey::kF3}},
    {14, {NamedKey::kF4}},
    {15, {NamedKey::kF5}},
    {17, {NamedKey::kF6}},
    {18, {NamedKey::kF7}},
    {19, {NamedKey::kF8}},
    {20, {NamedKey::kF9}},
    {21, {NamedKey::kF10}},
    {23, {NamedKey::kF11}},
    {24, {NamedKey::kF12}},
    // The kitty protocol's keypad 5.
    {57427, {NamedKey::kCenter}},
};
static_assert(KeysAreDistinct(kTildeKeys));

// CSI 25~ to CSI 34~ (with gaps at 27 and 30), in order: what the keys are
// called (F13-F20) everywhere but on the Linux console, where they are
// Shift+F1-F8, and rxvt, where they are Shift+F3-F10.
constexpr int kUpperFunctionCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};

std::optional<Named> UpperFunctionKey(int n, TerminalFamily family) {
  const int* found = std::ranges::find(kUpperFunctionCodes, n);
  if (found == std::end(kUpperFunctionCodes)) return std::nullopt;
  const auto index = static_cast<int>(found - std::begin(kUpperFunctionCodes)) + 1;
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
  if (std::optional<Named> named = LookUp(kTildeKeys, n)) return named;
  return UpperFunctionKey(n, family);
}

// The kitty protocol's numbers for keys without a character, beside the
// runs of F13-F24 (57376-57387) and the keypad's digits (57399-57408).
// Super, media keys and the like have no PC key.
constexpr TableEntry<int, NamedKey> kKittyFunctionalKeys[] = {
    {57358, NamedKey::kCapsLock},   {57359, NamedKey::kScrollLock}, {57360, NamedKey::kNumLock},
    {57409, NamedKey::kPadDecimal}, {57410, NamedKey::kPadSlash},   {57411, NamedKey::kPadStar},
    {57412, NamedKey::kPadMinus},   {57413, NamedKey::kPadPlus},    {57414, NamedKey::kPadEnter},
    {57417, NamedKey::kPadLeft},    {57418, NamedKey::kPadRight},   {57419, NamedKey::kPadUp},
    {57420, NamedKey::kPadDown},    {57421, NamedKey::kPadPageUp},  {57422, NamedKey::kPadPageDown},
    {57423, NamedKey::kPadHome},    {57424, NamedKey::kPadEnd},     {57425, NamedKey::kPadInsert},
    {57426, NamedKey::kPadDelete},  {57427, NamedKey::kCenter},     {57441, NamedKey::kLeftShift},
    {57442, NamedKey::kLeftCtrl},   {57443, NamedKey::kLeftAlt},    {57447, NamedKey::kRightShift},
    {57448, NamedKey::kRightCtrl},  {57449, NamedKey::kRightAlt},
};
static_assert(KeysAreDistinct(kKittyFunctionalKeys));

std::optional<NamedKey> KittyFunctionalKey(int code) {
  if (code >= 57376 && code <= 57387) return FunctionKey(13 + code - 57376);  // F13-F24
  if (code >= 57399 && code <= 57408) return KeypadDigitKey(code - 57399);
  return LookUp(kKittyFunctionalKeys, code);
}

// The keys whose character code is a control byte, in the character-code
// forms.
constexpr TableEntry<int, EditingKey> kEditingCodes[] = {
    {13, EditingKey::kEnter},      {9, EditingKey::kTab},  {8, EditingKey::kBackspace},
    {127, EditingKey::kBackspace}, {27, EditingKey::kEsc},
};
static_assert(KeysAreDistinct(kEditingCodes));

// The key of a character code (xterm's modifyOtherKeys, the kitty
// protocol) pressed with `state`. `text`, when given, is the character the
// key typed. Nothing for a key with no PC counterpart, or whose character
// code page 852 lacks.
std::optional<KeyEvent> CodeKey(int code, std::uint32_t state, int text) {
  if (std::optional<EditingKey> editing = LookUp(kEditingCodes, code)) {
    return EditingKeyPress(*editing, state);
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

#include "lister/viewer/lister_keys.h"

#include "console/pc_keyboard.h"

namespace fhk {
namespace {

constexpr KeyCode Ctrl(char letter) { return OrdinaryCode(control::CtrlLetter(letter)); }
constexpr KeyCode Key(char c) { return OrdinaryCode(static_cast<std::uint8_t>(c)); }
constexpr KeyCode Function(int n) {
  return ExtendedCode(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}
// Alt with a letter gives the letter key's scan code (E is 18), as a PC's
// keyboard does.
constexpr KeyCode kAltE = ExtendedCode(18);

// Keys of less and of mc's viewer beside the PC's own.
constexpr ListerKeyBinding kBindings[] = {
    {Key(control::kTab), ListerKey::kNextView},
    {ExtendedCode(scan::kTab), ListerKey::kPreviousView},  // Shift+Tab
    {ExtendedCode(scan::kUp), ListerKey::kUp},
    {Key('k'), ListerKey::kUp},
    {Key('y'), ListerKey::kUp},
    {Ctrl('P'), ListerKey::kUp},
    {Ctrl('Y'), ListerKey::kUp},
    {ExtendedCode(scan::kDown), ListerKey::kDown},
    {Key('j'), ListerKey::kDown},
    {Key('e'), ListerKey::kDown},
    {Key(control::kCarriageReturn), ListerKey::kDown},  // Enter
    {Ctrl('N'), ListerKey::kDown},
    {Ctrl('E'), ListerKey::kDown},
    {Key('u'), ListerKey::kHalfPageUp},
    {Ctrl('U'), ListerKey::kHalfPageUp},
    {Key('d'), ListerKey::kHalfPageDown},
    {Ctrl('D'), ListerKey::kHalfPageDown},
    {ExtendedCode(scan::kPageUp), ListerKey::kPageUp},
    {Key('b'), ListerKey::kPageUp},
    {Ctrl('B'), ListerKey::kPageUp},
    {ExtendedCode(scan::kPageDown), ListerKey::kPageDown},
    {Key(' '), ListerKey::kPageDown},
    {Key('f'), ListerKey::kPageDown},
    {Ctrl('F'), ListerKey::kPageDown},
    {ExtendedCode(scan::kHome), ListerKey::kHome},
    {ExtendedCode(CtrlBlockCode(scan::kHome)), ListerKey::kHome},
    {ExtendedCode(CtrlBlockCode(scan::kPageUp)), ListerKey::kHome},
    {Key('g'), ListerKey::kHome},
    {Key('<'), ListerKey::kHome},
    {ExtendedCode(scan::kEnd), ListerKey::kEnd},
    {ExtendedCode(CtrlBlockCode(scan::kEnd)), ListerKey::kEnd},
    {ExtendedCode(CtrlBlockCode(scan::kPageDown)), ListerKey::kEnd},
    {Key('G'), ListerKey::kEnd},
    {Key('>'), ListerKey::kEnd},
    {ExtendedCode(scan::kLeft), ListerKey::kLeft},
    {ExtendedCode(scan::kRight), ListerKey::kRight},
    {Key(control::kEsc), ListerKey::kQuit},
    {Key('q'), ListerKey::kQuit},
    {Key('Q'), ListerKey::kQuit},
    {Function(10), ListerKey::kQuit},
    {Ctrl('Z'), ListerKey::kSuspend},
    {Key('r'), ListerKey::kRedraw},
    {Ctrl('L'), ListerKey::kRedraw},
    {Function(1), ListerKey::kShowHelp},
    {Key('h'), ListerKey::kShowHelp},
    {Key('%'), ListerKey::kPercent},
    {Function(5), ListerKey::kGoTo},
    {Key('/'), ListerKey::kSearchForward},
    {ExtendedCode(scan::kSlash), ListerKey::kSearchForward},  // the keypad's slash
    {Key('?'), ListerKey::kSearchBackward},
    {Function(7), ListerKey::kSearchPrompt},
    {Key('n'), ListerKey::kNextMatch},
    {Key('N'), ListerKey::kPreviousMatch},
    {Key('c'), ListerKey::kNextCharset},
    {kAltE, ListerKey::kNextCharset},
    {Key('*'), ListerKey::kToggleSqueeze},
    {Function(2), ListerKey::kToggleWrap},
    {Key('w'), ListerKey::kToggleWrap},
    {Key('W'), ListerKey::kAskRecordWidth},
};

}  // namespace

ListerKey ListerKeyFor(KeyCode key) {
  if (!key.extended && key.code >= '0' && key.code <= '9') return ListerKey::kDigit;
  for (const ListerKeyBinding& binding : kBindings) {
    if (binding.key == key) return binding.action;
  }
  return ListerKey::kNone;
}

}  // namespace fhk

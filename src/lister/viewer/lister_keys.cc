/*
 * Binds key codes to the viewer's actions. KeyActions holds the one table of keys, key names,
 * handlers and help topics, and ListerKeyFor searches it for the action of a key just read.
 * Ordinary and extended codes are separate kinds of key, so the small helpers build each entry's
 * code in the right kind.
 */
#include "lister/viewer/lister_keys.h"

#include "console/pc_keyboard.h"
#include "lister/viewer/viewer.h"

namespace fhk {
namespace {

constexpr KeyCode Ctrl(char letter) { return OrdinaryCode(control::CtrlLetter(letter)); }
// The cast to an unsigned byte keeps a character above 127 from turning negative where char is
// signed.
constexpr KeyCode Key(char c) { return OrdinaryCode(static_cast<std::uint8_t>(c)); }
constexpr KeyCode Extended(std::uint8_t scan_code) { return ExtendedCode(scan_code); }
// With Ctrl held, Home, End, PgUp and PgDn give extended codes of their own, so they need entries
// beside the plain keys.
constexpr KeyCode CtrlBlock(ScanCode scan_code) { return ExtendedCode(CtrlBlockCode(scan_code)); }
// F1 to F10 have consecutive scan codes, so 10 gives kF1 + 9. F11 and F12 do not continue that run
// on a PC, so `n` must stay within 1 to 10.
constexpr KeyCode Function(int n) {
  return ExtendedCode(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}
// Alt with a letter gives the letter key's scan code (E is 18), as a PC's
// keyboard does.
constexpr KeyCode kAltE = ExtendedCode(18);

}  // namespace

// Keys of less and of mc's viewer beside the PC's own. The arrows and the
// space bar go by their names on the help screen: the code page's arrows
// (18h, 19h, 1Bh, 1Ah) and "Szóköz".
std::span<const KeyAction> KeyActions() {
  using K = ListerKey;
  using H = HelpTopic;
  // Letters are bound by case, and some pairs differ: g and G, n and N, w and W. A code may stand
  // in one row only, since the search takes the first match. Slots left out of a row have an empty
  // name, which marks them unused; kDown fills all six, so another key there needs a larger
  // kMostKeysPerAction. Names are in code page 852 and must match the help's spelling. The null
  // handler of kSuspend must be tested for before a call through `run`.
  static constexpr KeyAction kTable[] = {
      {K::kNextView, {{{Key(control::kTab), "Tab"}}}, &Viewer::NextView, H::kViews},
      {K::kPreviousView, {{{Extended(scan::kTab), "Shift+Tab"}}}, &Viewer::PreviousView, H::kViews},
      {K::kUp,
       {{{Extended(scan::kUp), "\x18"},
         {Key('k'), "k"},
         {Key('y'), "y"},
         {Ctrl('P'), "Ctrl+P"},
         {Ctrl('Y'), "Ctrl+Y"}}},
       &Viewer::RowUp,
       H::kUp},
      {K::kDown,
       {{{Extended(scan::kDown), "\x19"},
         {Key('j'), "j"},
         {Key('e'), "e"},
         {Key(control::kCarriageReturn), "Enter"},
         {Ctrl('N'), "Ctrl+N"},
         {Ctrl('E'), "Ctrl+E"}}},
       &Viewer::RowDown,
       H::kDown},
      {K::kHalfPageUp,
       {{{Key('u'), "u"}, {Ctrl('U'), "Ctrl+U"}}},
       &Viewer::HalfPageUp,
       H::kHalfPage},
      {K::kHalfPageDown,
       {{{Key('d'), "d"}, {Ctrl('D'), "Ctrl+D"}}},
       &Viewer::HalfPageDown,
       H::kHalfPage},
      {K::kPageUp,
       {{{Extended(scan::kPageUp), "PgUp"}, {Key('b'), "b"}, {Ctrl('B'), "Ctrl+B"}}},
       &Viewer::PageUp,
       H::kPageUp},
      {K::kPageDown,
       {{{Extended(scan::kPageDown), "PgDn"},
         {Key(' '), "Sz\xA2k\x94z"},
         {Key('f'), "f"},
         {Ctrl('F'), "Ctrl+F"}}},
       &Viewer::PageDown,
       H::kPageDown},
      {K::kHome,
       {{{Extended(scan::kHome), "Home"},
         {Key('g'), "g"},
         {Key('<'), "<"},
         {CtrlBlock(scan::kHome), "Ctrl+Home"},
         {CtrlBlock(scan::kPageUp), "Ctrl+PgUp"}}},
       &Viewer::GoHome,
       H::kStart},
      {K::kEnd,
       {{{Extended(scan::kEnd), "End"},
         {Key('G'), "G"},
         {Key('>'), ">"},
         {CtrlBlock(scan::kEnd), "Ctrl+End"},
         {CtrlBlock(scan::kPageDown), "Ctrl+PgDn"}}},
       &Viewer::GoEnd,
       H::kEnd},
      {K::kLeft, {{{Extended(scan::kLeft), "\x1B"}}}, &Viewer::ScrollLeft, H::kSideways},
      {K::kRight, {{{Extended(scan::kRight), "\x1A"}}}, &Viewer::ScrollRight, H::kSideways},
      {K::kQuit,
       {{{Key(control::kEsc), "Esc"}, {Key('q'), "q"}, {Key('Q'), "Q"}, {Function(10), "F10"}}},
       &Viewer::Quit,
       H::kQuit},
      {K::kSuspend, {{{Ctrl('Z'), "Ctrl+Z"}}}, nullptr, H::kSuspend},
      {K::kRedraw, {{{Key('r'), "r"}, {Ctrl('L'), "Ctrl+L"}}}, &Viewer::Redraw, H::kRedraw},
      {K::kShowHelp, {{{Function(1), "F1"}, {Key('h'), "h"}}}, &Viewer::ShowHelp, H::kHelp},
      {K::kPercent, {{{Key('%'), "%"}}}, &Viewer::GoPercent, H::kPercent},
      {K::kGoTo, {{{Function(5), "F5"}}}, &Viewer::AskGoTo, H::kGoTo},
      // The keypad's slash is a slash.
      {K::kSearchForward,
       {{{Key('/'), "/"}, {Extended(scan::kSlash), "/"}}},
       &Viewer::AskSearchForward,
       H::kSearch},
      {K::kSearchBackward, {{{Key('?'), "?"}}}, &Viewer::AskSearchBackward, H::kSearch},
      {K::kSearchPrompt, {{{Function(7), "F7"}}}, &Viewer::AskSearch, H::kSearch},
      {K::kNextMatch, {{{Key('n'), "n"}}}, &Viewer::NextMatch, H::kMatches},
      {K::kPreviousMatch, {{{Key('N'), "N"}}}, &Viewer::PreviousMatch, H::kMatches},
      {K::kNextCharset, {{{Key('c'), "c"}, {kAltE, "Alt+E"}}}, &Viewer::NextCharset, H::kCharset},
      {K::kToggleSqueeze, {{{Key('*'), "*"}}}, &Viewer::ToggleSqueeze, H::kSqueeze},
      {K::kToggleWrap, {{{Function(2), "F2"}, {Key('w'), "w"}}}, &Viewer::ToggleWrap, H::kWrap},
      {K::kAskRecordWidth, {{{Key('W'), "W"}}}, &Viewer::AskRecordWidth, H::kRecordWidth},
  };
  // The span points into a static table, so it stays valid after the return.
  return kTable;
}

// Gives the action of `key`, or kNone when nothing is bound to it.
ListerKey ListerKeyFor(KeyCode key) {
  // Digits are taken before the table is searched, so a digit bound there would never be reached.
  // The extended test matters because scan codes share these numbers: Alt+B is extended 48, and 48
  // is also '0'.
  if (!key.extended && key.code >= '0' && key.code <= '9') return ListerKey::kDigit;
  for (const KeyAction& action : KeyActions()) {
    for (const BoundKey& named : action.keys) {
      // An unused slot still holds a default code; without the test of the name, a key with that
      // code would wrongly give this action.
      if (!named.name.empty() && named.code == key) return action.action;
    }
  }
  return ListerKey::kNone;
}

}  // namespace fhk

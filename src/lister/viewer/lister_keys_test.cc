#include "lister/viewer/lister_keys.h"

#include <gtest/gtest.h>

#include "console/key_reader.h"
#include "console/pc_keyboard.h"

namespace fhk {
namespace {

// Key presses as a console reports them, through the key reader, to what
// they do in the viewer.
TEST(ListerKeysTest, KeyPressesGiveTheirActions) {
  auto with = [](KeyEvent key, std::uint32_t state) {
    key.control_state |= state;
    return key;
  };
  struct Case {
    const char* name;
    KeyEvent press;
    ListerKey action;
  } cases[] = {
      {"Tab", ControlKey(control::kTab), ListerKey::kNextView},
      {"Shift+Tab", NamedKeyPress(NamedKey::kBackTab), ListerKey::kPreviousView},
      {"Esc", ControlKey(control::kEsc), ListerKey::kQuit},
      {"q", PrintableKey('q'), ListerKey::kQuit},
      {"Q", PrintableKey('Q'), ListerKey::kQuit},
      {"F10", NamedKeyPress(NamedKey::kF10), ListerKey::kQuit},
      {"Up", NamedKeyPress(NamedKey::kUp), ListerKey::kUp},
      {"k", PrintableKey('k'), ListerKey::kUp},
      {"y", PrintableKey('y'), ListerKey::kUp},
      {"Ctrl+P", ControlKey(control::CtrlLetter('P')), ListerKey::kUp},
      {"Ctrl+Y", ControlKey(control::CtrlLetter('Y')), ListerKey::kUp},
      {"Down", NamedKeyPress(NamedKey::kDown), ListerKey::kDown},
      {"keypad Down", NamedKeyPress(NamedKey::kPadDown), ListerKey::kDown},
      {"j", PrintableKey('j'), ListerKey::kDown},
      {"e", PrintableKey('e'), ListerKey::kDown},
      {"Enter", ControlKey(control::kCarriageReturn), ListerKey::kDown},
      {"Ctrl+N", ControlKey(control::CtrlLetter('N')), ListerKey::kDown},
      {"Ctrl+E", ControlKey(control::CtrlLetter('E')), ListerKey::kDown},
      {"u", PrintableKey('u'), ListerKey::kHalfPageUp},
      {"Ctrl+U", ControlKey(control::CtrlLetter('U')), ListerKey::kHalfPageUp},
      {"d", PrintableKey('d'), ListerKey::kHalfPageDown},
      {"Ctrl+D", ControlKey(control::CtrlLetter('D')), ListerKey::kHalfPageDown},
      {"PgUp", NamedKeyPress(NamedKey::kPageUp), ListerKey::kPageUp},
      {"b", PrintableKey('b'), ListerKey::kPageUp},
      {"Ctrl+B", ControlKey(control::CtrlLetter('B')), ListerKey::kPageUp},
      {"PgDn", NamedKeyPress(NamedKey::kPageDown), ListerKey::kPageDown},
      {"Space", PrintableKey(' '), ListerKey::kPageDown},
      {"f", PrintableKey('f'), ListerKey::kPageDown},
      {"Ctrl+F", ControlKey(control::CtrlLetter('F')), ListerKey::kPageDown},
      {"Home", NamedKeyPress(NamedKey::kHome), ListerKey::kHome},
      {"Ctrl+Home", with(NamedKeyPress(NamedKey::kHome), kLeftCtrlPressed), ListerKey::kHome},
      {"Ctrl+PgUp", with(NamedKeyPress(NamedKey::kPageUp), kRightCtrlPressed), ListerKey::kHome},
      {"g", PrintableKey('g'), ListerKey::kHome},
      {"<", PrintableKey('<'), ListerKey::kHome},
      {"End", NamedKeyPress(NamedKey::kEnd), ListerKey::kEnd},
      {"Ctrl+End", with(NamedKeyPress(NamedKey::kEnd), kLeftCtrlPressed), ListerKey::kEnd},
      {"Ctrl+PgDn", with(NamedKeyPress(NamedKey::kPageDown), kLeftCtrlPressed), ListerKey::kEnd},
      {"G", PrintableKey('G'), ListerKey::kEnd},
      {">", PrintableKey('>'), ListerKey::kEnd},
      {"Left", NamedKeyPress(NamedKey::kLeft), ListerKey::kLeft},
      {"Right", NamedKeyPress(NamedKey::kRight), ListerKey::kRight},
      {"r", PrintableKey('r'), ListerKey::kRedraw},
      {"Ctrl+L", ControlKey(control::CtrlLetter('L')), ListerKey::kRedraw},
      {"F1", NamedKeyPress(NamedKey::kF1), ListerKey::kShowHelp},
      {"h", PrintableKey('h'), ListerKey::kShowHelp},
      {"0", PrintableKey('0'), ListerKey::kDigit},
      {"9", PrintableKey('9'), ListerKey::kDigit},
      {"%", PrintableKey('%'), ListerKey::kPercent},
      {"F5", NamedKeyPress(NamedKey::kF5), ListerKey::kGoTo},
      {"/", PrintableKey('/'), ListerKey::kSearchForward},
      {"keypad /", NamedKeyPress(NamedKey::kPadSlash), ListerKey::kSearchForward},
      {"?", PrintableKey('?'), ListerKey::kSearchBackward},
      {"F7", NamedKeyPress(NamedKey::kF7), ListerKey::kSearchPrompt},
      {"n", PrintableKey('n'), ListerKey::kNextMatch},
      {"N", PrintableKey('N'), ListerKey::kPreviousMatch},
      {"c", PrintableKey('c'), ListerKey::kNextCharset},
      {"Alt+E", TypedKey('e', kLeftAltPressed), ListerKey::kNextCharset},
      {"*", PrintableKey('*'), ListerKey::kToggleSqueeze},
      {"keypad *", NamedKeyPress(NamedKey::kPadStar), ListerKey::kToggleSqueeze},
      {"F2", NamedKeyPress(NamedKey::kF2), ListerKey::kToggleWrap},
      {"w", PrintableKey('w'), ListerKey::kToggleWrap},
      {"W", PrintableKey('W'), ListerKey::kAskRecordWidth},
      // Keys the viewer has no use for.
      {"K, the letter of Left's code", PrintableKey('K'), ListerKey::kNone},
      {"Alt+F, the letter after E", TypedKey('f', kLeftAltPressed), ListerKey::kNone},
      {"F3", NamedKeyPress(NamedKey::kF3), ListerKey::kNone},
      {"Ctrl+Left", with(NamedKeyPress(NamedKey::kLeft), kLeftCtrlPressed), ListerKey::kNone},
      {"Alt+F10", with(NamedKeyPress(NamedKey::kF10), kLeftAltPressed), ListerKey::kNone},
      {"Ctrl+A", ControlKey(control::CtrlLetter('A')), ListerKey::kNone},
  };
  for (const Case& c : cases) {
    KeyReader reader;
    ASSERT_TRUE(reader.Feed(InputEvent{InputKind::kKey, c.press, {}})) << c.name;
    EXPECT_EQ(ListerKeyFor(reader.Take()), c.action) << c.name;
  }
}

}  // namespace
}  // namespace fhk

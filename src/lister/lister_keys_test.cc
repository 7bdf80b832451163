/*
 * Checks the whole way from a console key event to the viewer's action. Each row of one table
 * pairs a press, built by the console helpers, with the action expected; the loop feeds the press
 * to a KeyReader, takes the key it made and asks ListerKeyFor for its action. Rows for keys
 * without a use expect kNone, so a key that gains an action by accident shows up too.
 */
#include "lister/lister_keys.h"

#include <gtest/gtest.h>

#include "console/key_reader.h"
#include "console/pc_keyboard.h"

namespace fhk {
namespace {

// Key presses as a console reports them, through the key reader, to what
// they do in the viewer.
TEST(ListerKeysTest, KeyPressesGiveTheirActions) {
  // Takes the event by value and ORs the modifier in, so the bits that the press helper set stay
  // as they were.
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
      {"Space", PrintableKey(' '), ListerKey::kPageDown},
      {"Up", NamedKeyPress(NamedKey::kUp), ListerKey::kUp},
      {"Down", NamedKeyPress(NamedKey::kDown), ListerKey::kDown},
      {"keypad Down", NamedKeyPress(NamedKey::kPadDown), ListerKey::kDown},
      {"PgUp", NamedKeyPress(NamedKey::kPageUp), ListerKey::kPageUp},
      {"PgDn", NamedKeyPress(NamedKey::kPageDown), ListerKey::kPageDown},
      {"Home", NamedKeyPress(NamedKey::kHome), ListerKey::kHome},
      {"Ctrl+Home", with(NamedKeyPress(NamedKey::kHome), kLeftCtrlPressed), ListerKey::kHome},
      {"Ctrl+PgUp", with(NamedKeyPress(NamedKey::kPageUp), kRightCtrlPressed), ListerKey::kHome},
      {"End", NamedKeyPress(NamedKey::kEnd), ListerKey::kEnd},
      {"Ctrl+End", with(NamedKeyPress(NamedKey::kEnd), kLeftCtrlPressed), ListerKey::kEnd},
      {"Ctrl+PgDn", with(NamedKeyPress(NamedKey::kPageDown), kLeftCtrlPressed), ListerKey::kEnd},
      {"Left", NamedKeyPress(NamedKey::kLeft), ListerKey::kLeft},
      {"Right", NamedKeyPress(NamedKey::kRight), ListerKey::kRight},
      // Keys the viewer has no use for.
      {"K, the letter of Left's code", PrintableKey('K'), ListerKey::kNone},
      {"Enter", ControlKey(control::kCarriageReturn), ListerKey::kNone},
      {"F1", NamedKeyPress(NamedKey::kF1), ListerKey::kNone},
      {"Ctrl+Left", with(NamedKeyPress(NamedKey::kLeft), kLeftCtrlPressed), ListerKey::kNone},
      {"Alt+F10", with(NamedKeyPress(NamedKey::kF10), kLeftAltPressed), ListerKey::kNone},
  };
  for (const Case& c : cases) {
    // A new reader for each row: nothing an earlier press left behind can change what this one
    // gives.
    KeyReader reader;
    // Take is called only after Feed has said true. ASSERT leaves the test at the first row that
    // fails here, whereas the EXPECT below lets later rows run.
    ASSERT_TRUE(reader.Feed(InputEvent{InputKind::kKey, c.press, {}})) << c.name;
    EXPECT_EQ(ListerKeyFor(reader.Take()), c.action) << c.name;
  }
}

}  // namespace
}  // namespace fhk

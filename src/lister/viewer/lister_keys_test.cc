#include "lister/viewer/lister_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_reader.h"
#include "console/pc_keyboard.h"
#include "lister/core/lister_texts.h"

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

// The words of `text` between any of `separators`.
std::vector<std::string> Words(std::string_view text, std::string_view separators) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// A help row's keys: "d  Ctrl+D,  u  Ctrl+U"; "12g" is g after a number.
std::vector<std::string> HelpKeys(std::string_view keys) {
  std::vector<std::string> names = Words(keys, " ,");
  for (std::string& name : names) {
    const std::size_t digits = name.find_first_not_of("0123456789");
    if (digits != std::string::npos) name.erase(0, digits);
  }
  return names;
}

// Every key named in the key table, as the help names it.
std::set<std::string, std::less<>> BoundNames() {
  std::set<std::string, std::less<>> names;
  for (const KeyAction& action : KeyActions()) {
    for (const BoundKey& key : action.keys) {
      if (!key.name.empty()) names.emplace(key.name);
    }
  }
  return names;
}

// Every action but kNone and kDigit has one row with keys, and a handler
// unless the shell does it; no key gives two actions.
TEST(ListerKeysTest, EveryActionIsBoundOnceAndHandled) {
  std::vector<KeyCode> codes;
  for (auto a = static_cast<int>(ListerKey::kNextView);
       a <= static_cast<int>(ListerKey::kAskRecordWidth); ++a) {
    const auto action = static_cast<ListerKey>(a);
    if (action == ListerKey::kDigit) continue;
    int rows = 0;
    for (const KeyAction& row : KeyActions()) {
      if (row.action != action) continue;
      ++rows;
      EXPECT_FALSE(row.keys[0].name.empty()) << a;
      EXPECT_EQ(row.run == nullptr, action == ListerKey::kSuspend) << a;
      for (const BoundKey& key : row.keys) {
        if (key.name.empty()) continue;
        EXPECT_EQ(ListerKeyFor(key.code), action) << key.name;
        codes.push_back(key.code);
      }
    }
    EXPECT_EQ(rows, 1) << a;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::size_t j = i + 1; j < codes.size(); ++j) EXPECT_FALSE(codes[i] == codes[j]) << i;
  }
}

// The F1 help names each key in its action's row, and names no key that
// does nothing: every key in its rows is bound, but for the keys that edit
// the bottom line's answer (the prompt's own).
TEST(ListerKeysTest, TheHelpNamesEveryBoundKeyAndNoOther) {
  for (const KeyAction& action : KeyActions()) {
    const std::vector<std::string> row = HelpKeys(HelpRowOf(action.help).keys);
    for (const BoundKey& key : action.keys) {
      if (key.name.empty()) continue;
      EXPECT_NE(std::find(row.begin(), row.end(), key.name), row.end())
          << key.name << " is not in " << HelpRowOf(action.help).keys;
    }
  }
  const auto bound = BoundNames();
  for (std::size_t i = 0; i < std::size(kHelpRows); ++i) {
    if (static_cast<HelpTopic>(i) == HelpTopic::kPrompt) continue;
    for (const std::string& key : HelpKeys(kHelpRows[i].keys)) {
      EXPECT_TRUE(bound.contains(key)) << key << " in " << kHelpRows[i].keys;
    }
  }
}

// The key names the help writes in code page 852, as --help and the manual
// page write them.
std::string EnglishName(std::string_view name) {
  const struct {
    std::string_view screen, english;
  } names[] = {{"\x18", "Up"},
               {"\x19", "Down"},
               {"\x1B", "Left"},
               {"\x1A", "Right"},
               {"Sz\xA2k\x94z", "Space"}};
  for (const auto& n : names) {
    if (n.screen == name) return std::string(n.english);
  }
  return std::string(name);
}

// --help names keys in its prose: those that look like a key's name (a
// function key, a key with Ctrl, Alt or Shift, a PC key's name) are bound.
TEST(ListerKeysTest, CommandLineHelpNamesOnlyBoundKeys) {
  std::set<std::string, std::less<>> bound;
  for (const std::string& name : BoundNames()) bound.insert(EnglishName(name));
  const std::set<std::string_view> pc_keys = {"Tab", "PgUp", "PgDn", "Home", "End", "Esc", "Enter"};
  int named = 0;
  for (const std::string& word : Words(kHelpText, " \n,;:()")) {
    const bool function_key = word.size() > 1 && word[0] == 'F' &&
                              word.find_first_not_of("0123456789", 1) == std::string::npos;
    const bool chord =
        word.starts_with("Ctrl+") || word.starts_with("Alt+") || word.starts_with("Shift+");
    if (!function_key && !chord && !pc_keys.contains(word)) continue;
    ++named;
    EXPECT_TRUE(bound.contains(word)) << word;
  }
  EXPECT_GT(named, 10);
}

#ifdef FHK_LISTER_MAN_PAGE
// The manual page's KEYS section: each item's keys ("Home, g, <, ...", with
// roff's font changes) are bound keys, and every bound key is among them.
// "NHome" is Home after a number N; the mouse wheel is no key.
TEST(ListerKeysTest, TheManualPageNamesEveryBoundKeyAndNoOther) {
  std::ifstream file(FHK_LISTER_MAN_PAGE);
  ASSERT_TRUE(file) << FHK_LISTER_MAN_PAGE;
  std::set<std::string, std::less<>> named;
  std::string line;
  bool keys = false;
  bool item = false;
  while (std::getline(file, line)) {
    if (line.starts_with(".SH")) keys = line == ".SH KEYS";
    if (!keys) continue;
    if (line == ".TP") {
      item = true;
      continue;
    }
    if (!item) continue;
    item = false;
    // ".B F1\fR, \fBh" -> "F1, h"; ".IB N "g\fR, \fIN\fBG"" -> "N g, NG".
    std::string text = line.substr(line.find(' ') + 1);
    for (std::size_t at; (at = text.find("\\f")) != std::string::npos;) text.erase(at, 3);
    if (text == "the mouse wheel") continue;
    for (std::string word : Words(text, " ,\"")) {
      if (word.size() > 1 && word[0] == 'N' && word != "N") word.erase(0, 1);
      named.insert(word);
    }
  }
  std::set<std::string, std::less<>> bound;
  for (const std::string& name : BoundNames()) bound.insert(EnglishName(name));
  EXPECT_EQ(named, bound);
}
#endif

}  // namespace
}  // namespace fhk

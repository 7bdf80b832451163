// The line editor through ReadLine and ReadAnswer on the memory device: what
// the keys leave in the standard-input buffer and on the screen.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/memory_device.h"
#include "console/test_keys.h"

namespace fhk {
namespace {

using namespace test_keys;

using Keys = std::vector<KeyEvent>;

// Joins the parts in order. A braced list such as {Left(), Enter()} converts to Keys, so single
// keys can stand between the runs that Typing gives.
Keys Cat(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Screen rows come back at full width, padded with spaces. A space typed at the end of a line is
// trimmed as well, so it can't be checked this way.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// ReadLine, ReadAnswer and UnreadInput take no device: they work on the console that StartConsole
// set up. A test must queue its keys before it reads, since a wait without a time-out on an empty
// queue aborts the process.
class ReadLineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartConsole(device_); }

  void Queue(const Keys& keys) {
    for (const KeyEvent& key : keys) device_.PushKey(key);
  }
  std::string Row(int row) { return TrimRight(device_.RowText(row)); }

  MemoryDevice device_;
};

// Each case runs on a fresh 80-column screen with the cursor at 1,1, so rows and cursor are
// absolute. Line and rows differ where a byte takes no cell or moves the cursor. In the 255-byte
// case the 254 kept bytes fill three rows of 80 and 14 cells of a fourth, so Enter leaves the
// cursor on row 5.
TEST_F(ReadLineTest, KeySequencesGiveLineAndScreen) {
  const std::string a254(254, 'a');
  struct Case {
    const char* name;
    Keys keys;
    std::string line;
    std::vector<std::string> rows;  // rows 1.. of the screen, right spaces trimmed
    CellPos cursor;
  } cases[] = {
      {"plain", Cat({Typing("abc"), {Enter()}}), "abc", {"abc", ""}, {1, 2}},
      {"empty", {Enter()}, "", {""}, {1, 2}},
      {"255th byte dropped",
       Cat({Typing(a254 + "b"), {Enter()}}),
       a254,
       {std::string(80, 'a'), std::string(80, 'a'), std::string(80, 'a'), std::string(14, 'a'), ""},
       {1, 5}},
      {"Backspace after Left does nothing",
       Cat({Typing("abc"), {Left(), Backspace(), Enter()}}),
       "abc",
       {"abc"},
       {1, 2}},
      {"typed bytes replace",
       Cat({Typing("abc"), {Left(), Left()}, Typing("X"), {Enter()}}),
       "aXc",
       {"aXc"},
       {1, 2}},
      {"Home then typing",
       Cat({Typing("abc"), {Home()}, Typing("XY"), {Enter()}}),
       "XYc",
       {"XYc"},
       {1, 2}},
      {"Home and End",
       Cat({Typing("abc"), {Home(), End()}, Typing("d"), {Enter()}}),
       "abcd",
       {"abcd"},
       {1, 2}},
      {"Right stops at the end",
       Cat({Typing("ab"), {Right(), Left(), Right(), Right()}, Typing("c"), {Enter()}}),
       "abc",
       {"abc"},
       {1, 2}},
      {"Left and Home stop at the start",
       Cat({{Left(), Home()}, Typing("a"), {Enter()}}),
       "a",
       {"a"},
       {1, 2}},
      {"Backspace at the end",
       Cat({Typing("abc"), {Backspace(), Backspace()}, Typing("x"), {Enter()}}),
       "ax",
       {"ax"},
       {1, 2}},
      {"Ctrl+S erases too", Cat({Typing("abc"), {Ctrl('S')}, {Enter()}}), "ab", {"ab"}, {1, 2}},
      {"Esc mid-line erases the whole line",
       Cat({Typing("abcd"), {Left(), Left(), Esc()}, {Enter()}}),
       "",
       {""},
       {1, 2}},
      {"Ctrl+Y mid-line, then typing",
       Cat({Typing("abcd"), {Left(), Ctrl('Y')}, Typing("z"), {Enter()}}),
       "z",
       {"z"},
       {1, 2}},
      {"keypad slash types a slash",
       Cat({Typing("a"), {KeypadSlash()}, Typing("b"), {Enter()}}),
       "a/b",
       {"a/b"},
       {1, 2}},
      {"Ctrl+Z dropped",
       Cat({Typing("a"), {Ctrl('Z')}, Typing("b"), {Enter()}}),
       "ab",
       {"ab"},
       {1, 2}},
      {"other extended keys dropped",
       Cat({Typing("a"), {F1(), Tab(kShiftPressed)}, Typing("b"), {Enter()}}),
       "ab",
       {"ab"},
       {1, 2}},
      {"control bytes kept; a bell takes no cell",
       Cat({Typing("a"),
            {Tab(), Ctrl('A')},
            Typing("\x07"
                   "b"),
            {Enter()}}),
       "a\t\x01\x07"
       "b",
       {"a\t\x01"
        "b"},
       {1, 2}},
      {"Alt+keypad composition types its byte",
       Cat({{AltPress(), AltKeypad(6), AltKeypad(5), AltRelease()}, {Enter()}}),
       "A",
       {"A"},
       {1, 2}},
      {"a typed line feed is kept and moves down",
       Cat({Typing("ab"), {CtrlEnter()}, Typing("cd"), {Enter()}}),
       "ab\ncd",
       {"ab", "  cd", ""},
       {1, 3}},
      {"keypad Enter ends the line", Cat({Typing("q"), {Enter(kEnhancedKey)}}), "q", {"q"}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDevice device;
    StartConsole(device);
    for (const KeyEvent& key : c.keys) device.PushKey(key);
    ReadLine();
    // ReadLine leaves the finished line unread in the input buffer, with the CR LF that line()
    // itself leaves out.
    EXPECT_EQ(UnreadInput(), c.line + "\r\n");
    EXPECT_EQ(device.queued_input(), 0u);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(TrimRight(device.RowText(static_cast<int>(i + 1))), c.rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(device.cursor(), c.cursor);
  }
}

TEST_F(ReadLineTest, StartsWhereTheOutputLeftTheCursorInTextAttribute) {
  SetBackground(1);
  SetForeground(14);
  WriteText("Name:", 0);
  Queue(Cat({Typing("ab"), {Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "ab");
  EXPECT_EQ(Row(1), "Name:ab");
  // The b sits in column 7, after the five cells of "Name:" and the a. Its attribute has
  // background 1 in the high four bits and foreground 14 in the low four: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(device_.CellAt({7, 1}).attribute, 0x1E);
  EXPECT_EQ(device_.cursor(), (CellPos{1, 2}));
}

TEST_F(ReadLineTest, WrappedLineStopsAtTheWindowsLeftEdge) {
  SetWindow(1, 1, 10, 5);
  // Ten bytes fill row 1, and k and l go to row 2, leaving the cursor in column 3. Two Backspaces
  // blank l and k and reach column 1; the third takes the position from 10 to 9 but can't step
  // left, so it blanks column 1 again while j stays on show above.
  Queue(Cat({Typing("abcdefghijkl"), {Backspace(), Backspace(), Backspace(), Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "abcdefghi");
  // The cursor stayed in column 1 while the position went back to 9: the
  // row above keeps every byte.
  EXPECT_EQ(device_.RowText(1, 1, 10), "abcdefghij");
  EXPECT_EQ(device_.RowText(2, 1, 10), std::string(10, ' '));
  EXPECT_EQ(device_.cursor(), (CellPos{1, 3}));

  // Home sends 12 backspaces, but the cursor stops at column 1 of row 4. X and Y replace bytes 0
  // and 1 of the line, yet are drawn over k and l.
  Queue(Cat({Typing("abcdefghijkl"), {Home()}, Typing("XY"), {Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "XYcdefghijkl");
  EXPECT_EQ(device_.RowText(3, 1, 10), "abcdefghij");
  EXPECT_EQ(device_.RowText(4, 1, 10), "XY        ");
  EXPECT_EQ(device_.cursor(), (CellPos{1, 5}));
}

TEST_F(ReadLineTest, EnterOnTheBottomRowScrolls) {
  // The cursor is put on the last row after the console has started. The line feed of Enter then
  // has no row below it, so the text moves up to row 24 and the cursor stays on 25.
  device_.SetCursor({1, 25});
  Queue(Cat({Typing("ab"), {Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "ab");
  EXPECT_EQ(Row(24), "ab");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(device_.cursor(), (CellPos{1, 25}));
}

TEST_F(ReadLineTest, EachKeysEchoIsOneUpdate) {
  Queue(Cat({Typing("abcd"), {Left(), Left(), Esc(), Ctrl('Z'), Enter()}}));
  int before = device_.present_count();
  ReadLine();
  // Four bytes, two Lefts, the whole Esc erase, and Enter; Ctrl+Z echoes nothing.
  EXPECT_EQ(device_.present_count() - before, 8);
}

TEST_F(ReadLineTest, TypedLineFeedSplitsTheLineIntoTwoAnswers) {
  Queue(Cat({Typing("ab"), {CtrlEnter()}, Typing("cd"), {Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "ab");
  // The rest of the same line, without a new edit (no key is waited for).
  EXPECT_EQ(ReadAnswer().view(), "cd");
  // The device records each wait, so an empty list shows that the queued keys were enough for both
  // answers.
  EXPECT_TRUE(device_.waits().empty());
  Queue(Cat({Typing("e"), {Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "e");
}

TEST_F(ReadLineTest, LineFeedAtTheEndLeavesAnEmptyAnswer) {
  // The buffer holds ab, LF, CR LF: the typed line feed ends the first answer, and the CR LF that
  // Enter adds ends a second one with nothing in it.
  Queue(Cat({Typing("ab"), {CtrlEnter(), Enter()}}));
  EXPECT_EQ(ReadAnswer().view(), "ab");
  EXPECT_EQ(ReadAnswer().view(), "");  // the line's own CR LF
  EXPECT_EQ(device_.queued_input(), 0u);
  EXPECT_TRUE(device_.waits().empty());
}

TEST(LineEditorTest, FullLineAcceptsEditingKeysButNoBytes) {
  LineEditor editor;
  for (int i = 0; i < 254; ++i) editor.Act(OrdinaryCode('a'));
  EXPECT_EQ(editor.Act(OrdinaryCode('b')), "");
  // Left moves the position from 254 to 253, which makes room under the replacing rules: they
  // check the position against the maximum, not the length.
  EXPECT_EQ(editor.Act(ExtendedCode(scan::kLeft)), "\b");
  EXPECT_EQ(editor.Act(OrdinaryCode('c')), "c");  // replaces the last byte
  EXPECT_EQ(editor.Act(OrdinaryCode('d')), "");   // position 254 again: dropped
  // The position is at the end, where Backspace may erase. It takes off the c, so 253 a's are
  // left.
  EXPECT_EQ(editor.Act(OrdinaryCode(control::kBackspace)), "\b \b");
  EXPECT_EQ(editor.Act(OrdinaryCode(control::kCarriageReturn)), "\r\n");
  EXPECT_TRUE(editor.complete());
  EXPECT_EQ(editor.line(), std::string(253, 'a'));
}

// Replays an echo on one row of cells as a console writer shows it:
// backspace steps left, any other byte is put and steps right.
struct EchoedRow {
  std::string cells;
  std::size_t cursor = 0;
  void Apply(std::string_view echo) {
    for (char byte : echo) {
      if (byte == control::kBackspace) {
        if (cursor > 0) --cursor;
        continue;
      }
      // The cursor is at most cells.size(), since each step right has a cell behind it, so adding
      // one cell is enough before the write.
      if (cursor == cells.size()) cells.push_back(' ');
      cells[cursor++] = byte;
    }
  }
};

// Runs each key's echo on a model row and checks that row and editor agree. For ac, Left, b the
// insert echoes b, c and one backspace: the cells become abc and the cursor goes from 1 to 3 and
// back to 2. Backspace in mid-line echoes a backspace, c, a space and two backspaces, which leaves
// ac and the cursor at 1.
TEST(LineEditorTest, InsertingRulesEditAnywhereAndEchoTheRow) {
  using Codes = std::vector<KeyCode>;
  const KeyCode left = ExtendedCode(scan::kLeft);
  const KeyCode home = ExtendedCode(scan::kHome);
  const KeyCode del = ExtendedCode(scan::kDelete);
  const KeyCode backspace = OrdinaryCode(control::kBackspace);
  struct Case {
    const char* name;
    Codes keys;
    std::string line;
    std::size_t position;
  } cases[] = {
      {"typing inserts", Joined<KeyCode>({TypedCodes("ac"), {left}, TypedCodes("b")}), "abc", 2},
      {"Backspace mid-line", Joined<KeyCode>({TypedCodes("abc"), {left, backspace}}), "ac", 1},
      {"Backspace at the start does nothing",
       Joined<KeyCode>({TypedCodes("ab"), {home, backspace}}), "ab", 0},
      {"Del under the cursor", Joined<KeyCode>({TypedCodes("abc"), {home, del}}), "bc", 0},
      {"Del at the end does nothing", Joined<KeyCode>({TypedCodes("ab"), {del}}), "ab", 2},
      {"Esc clears from mid-line",
       Joined<KeyCode>({TypedCodes("abcd"), {left, left, OrdinaryCode(control::kEsc)}}), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor(LineEditor::Rules::kInserting);
    EchoedRow row;
    for (KeyCode key : c.keys) row.Apply(editor.Act(key));
    EXPECT_EQ(editor.line(), c.line);
    EXPECT_EQ(editor.position(), c.position);
    // What the echo left on the row is the line and blanks after it.
    std::string shown = row.cells;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(shown, c.line);
    EXPECT_EQ(row.cursor, c.position);
  }
}

TEST(LineEditorTest, InsertingIntoAFullLineDropsTheByte) {
  LineEditor editor(LineEditor::Rules::kInserting);
  for (int i = 0; i < 254; ++i) editor.Act(OrdinaryCode('a'));
  editor.Act(ExtendedCode(scan::kHome));
  // Inserting checks the length, so the byte is dropped even at position 0, where the replacing
  // rules would have overwritten the first a.
  EXPECT_EQ(editor.Act(OrdinaryCode('b')), "");
  EXPECT_EQ(editor.line(), std::string(254, 'a'));
  EXPECT_EQ(editor.position(), 0u);
}

// A line as long as its owner gives: the bytes past it are dropped, and
// dropped() says so until the line is empty again. The program's own
// prompt keeps MaxLineLength and says nothing of it.
TEST(LineEditorTest, ALongerLineKeepsItsLengthAndTellsOfDroppedBytes) {
  LineEditor editor(LineEditor::Rules::kInserting, 4096);
  for (int i = 0; i < 4096; ++i) editor.Act(OrdinaryCode('a'));
  EXPECT_EQ(editor.line(), std::string(4096, 'a'));
  EXPECT_FALSE(editor.dropped());
  EXPECT_EQ(editor.Act(OrdinaryCode('b')), "");
  EXPECT_EQ(editor.line(), std::string(4096, 'a'));
  EXPECT_TRUE(editor.dropped());
  // Erased in part, the line is still not what was typed; emptied, it is.
  editor.Act(OrdinaryCode(control::kBackspace));
  // The flag is cleared at a length of 0, and 4095 bytes are left here.
  EXPECT_TRUE(editor.dropped());
  editor.Act(OrdinaryCode(control::CtrlLetter('Y')));
  EXPECT_EQ(editor.line(), "");
  EXPECT_FALSE(editor.dropped());

  // The default editor takes 254 bytes, so the last 46 of these 300 are dropped.
  LineEditor own;
  for (int i = 0; i < 300; ++i) own.Act(OrdinaryCode('a'));
  EXPECT_EQ(own.line(), std::string(254, 'a'));
}

TEST(LineEditorTest, DelDoesNothingUnderTheReplacingRules) {
  LineEditor editor;
  editor.Act(OrdinaryCode('a'));
  // Home puts the cursor on the a, so there is a byte to delete and it is the rule set that makes
  // Del do nothing.
  editor.Act(ExtendedCode(scan::kHome));
  EXPECT_EQ(editor.Act(ExtendedCode(scan::kDelete)), "");
  EXPECT_EQ(editor.line(), "a");
}

}  // namespace
}  // namespace fhk

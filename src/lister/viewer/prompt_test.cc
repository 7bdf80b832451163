/*
 * Drives a Prompt with key codes as a viewer would, then checks the state, the answer and the row
 * it draws. Keys go in through OnKey(), and the results come back through state(), answer() and
 * too_long(). The drawing tests type first and then call Draw() on small frames, whose widths
 * decide whether the answer scrolls or the question is cut. Each test builds its own prompts, so
 * no state passes between them.
 */
#include "lister/viewer/prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/pc_keyboard.h"
#include "console/test_keys.h"

namespace fhk {
namespace {

using Codes = std::vector<KeyCode>;
using test_keys::Joined;
using test_keys::TypedCodes;

const KeyCode kEnter = OrdinaryCode(control::kCarriageReturn);
const KeyCode kEsc = OrdinaryCode(control::kEsc);
// OnKey() hands extended codes straight to the editor; its filter on control bytes looks at
// ordinary codes only.
const KeyCode kLeft = ExtendedCode(scan::kLeft);
const KeyCode kRight = ExtendedCode(scan::kRight);
const KeyCode kHome = ExtendedCode(scan::kHome);
const KeyCode kEnd = ExtendedCode(scan::kEnd);
const KeyCode kDel = ExtendedCode(scan::kDelete);
const KeyCode kBackspace = OrdinaryCode(control::kBackspace);

TEST(PromptTest, KeysGiveTheAnswerAndTheEnd) {
  struct Case {
    const char* name;
    Codes keys;
    PromptState state;
    std::string answer;
  } cases[] = {
      {"typed and entered", Joined<KeyCode>({TypedCodes("50%"), {kEnter}}), PromptState::kEntered,
       "50%"},
      {"still typing", TypedCodes("12"), PromptState::kTyping, "12"},
      {"Enter on nothing", {kEnter}, PromptState::kEntered, ""},
      {"Esc leaves with nothing", Joined<KeyCode>({TypedCodes("12"), {kEsc}}),
       PromptState::kCancelled, "12"},
      {"inserted after Left",
       Joined<KeyCode>({TypedCodes("0x1F"), {kLeft, kLeft}, TypedCodes("ab"), {kEnter}}),
       PromptState::kEntered, "0xab1F"},
      {"Home, Del, End, Backspace",
       Joined<KeyCode>({TypedCodes("x123y"), {kHome, kDel, kEnd, kBackspace, kEnter}}),
       PromptState::kEntered, "123"},
      {"Right stops at the end",
       Joined<KeyCode>({TypedCodes("1"), {kRight, kRight}, TypedCodes("2"), {kEnter}}),
       PromptState::kEntered, "12"},
      {"Ctrl+Backspace erases",
       Joined<KeyCode>({TypedCodes("12"), {OrdinaryCode(control::kDelete), kEnter}}),
       PromptState::kEntered, "1"},
      {"Ctrl+Y clears",
       Joined<KeyCode>(
           {TypedCodes("12"), {OrdinaryCode(control::CtrlLetter('Y'))}, TypedCodes("3")}),
       PromptState::kTyping, "3"},
      {"control bytes and other keys dropped",
       Joined<KeyCode>({TypedCodes("1"),
                        {OrdinaryCode(control::kTab), OrdinaryCode(control::CtrlLetter('A')),
                         ExtendedCode(scan::kF1), ExtendedCode(scan::kUp)},
                        TypedCodes("2")}),
       PromptState::kTyping, "12"},
      {"code page 852 bytes kept", Joined<KeyCode>({TypedCodes("\xA0\x82"), {kEnter}}),
       PromptState::kEntered, "\xA0\x82"},
      {"keys after the end do nothing",
       Joined<KeyCode>({TypedCodes("1"), {kEnter}, TypedCodes("2"), {kEsc}}), PromptState::kEntered,
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prompt prompt("Q:");
    PromptState state = PromptState::kTyping;
    // Keeps what the last key returned. A key after Enter or Esc must return the state already
    // reached, so the case that types on after Enter still expects kEntered.
    for (KeyCode key : c.keys) state = prompt.OnKey(key);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(prompt.state(), c.state);
    EXPECT_EQ(prompt.answer(), c.answer);
  }
}

// A search text of kMaxAnswer bytes is taken whole; a longer one is kept
// to that length and said to be too long.
TEST(PromptTest, TakesLongAnswersAndTellsOfOnesTooLong) {
  // Below the limit, exactly at it, one byte past it and far past it: too_long() must turn true
  // between the second and the third.
  for (const std::size_t typed :
       {std::size_t{300}, kMaxAnswer, kMaxAnswer + 1, std::size_t{100000}}) {
    SCOPED_TRACE(typed);
    Prompt prompt("Q:");
    for (std::size_t i = 0; i < typed; ++i) {
      // Cycles through the digits, so that no code is a control byte that OnKey() would drop or
      // act on.
      prompt.OnKey(OrdinaryCode(static_cast<std::uint8_t>('0' + i % 10)));
    }
    // Enter must still end the prompt when the line is full and further bytes are being dropped.
    EXPECT_EQ(prompt.OnKey(kEnter), PromptState::kEntered);
    EXPECT_EQ(prompt.answer().size(), std::min(typed, kMaxAnswer));
    EXPECT_EQ(prompt.too_long(), typed > kMaxAnswer);
  }
}

TEST(PromptTest, DrawsTheQuestionTheAnswerAndTheCursor) {
  Prompt prompt("Ugr\xA0s:");
  // The question's 6 bytes and a space put the answer at column 8. Left moves the position from 3
  // to 2, so the cursor lands on column 10.
  for (KeyCode key : Joined<KeyCode>({TypedCodes("123"), {kLeft}})) prompt.OnKey(key);
  Frame frame(20, 3, 0x70);
  prompt.Draw(frame, 3, 0x30);
  EXPECT_EQ(frame.RowText(3), "Ugr\xA0s: 123" + std::string(10, ' '));
  // The last cell lies past the text: the whole row takes the prompt's attribute, not just the
  // cells written.
  EXPECT_EQ(frame.At(20, 3).attribute, 0x30);
  EXPECT_TRUE(frame.cursor_shown());
  EXPECT_EQ(frame.cursor_row(), 3);
  EXPECT_EQ(frame.cursor_column(), 10);  // under the 3
}

TEST(PromptTest, ALongAnswerScrollsToKeepTheCursorOnTheRow) {
  Prompt prompt("Q:");
  // 17 bytes with room for 13: the first byte shown is 17 - 13 + 1 = 5, the f, which leaves the
  // last cell for the cursor.
  for (KeyCode key : TypedCodes("abcdefghijklmnopq")) prompt.OnKey(key);
  Frame frame(16, 1, 0x70);
  prompt.Draw(frame, 1, 0x30);
  // Thirteen cells after "Q: ": the answer's last twelve bytes and the cursor.
  EXPECT_EQ(frame.RowText(1), "Q: fghijklmnopq ");
  EXPECT_EQ(frame.cursor_column(), 16);
  // With the position back at 0 nothing is scrolled off, and the answer fills all 13 cells.
  prompt.OnKey(kHome);
  Frame start(16, 1, 0x70);
  prompt.Draw(start, 1, 0x30);
  EXPECT_EQ(start.RowText(1), "Q: abcdefghijklm");
  EXPECT_EQ(start.cursor_column(), 4);
}

// The 16-byte question would put the answer at column 18, but on 20 cells it may start no later
// than 20 - 12 + 1 = 9.
TEST(PromptTest, ARowNarrowerThanTheQuestionCutsTheQuestion) {
  Prompt prompt("A long question:");
  for (KeyCode key : TypedCodes("42")) prompt.OnKey(key);
  Frame frame(20, 1, 0x70);
  prompt.Draw(frame, 1, 0x30);
  // Twelve cells for the answer, the question's first seven and a space.
  EXPECT_EQ(frame.RowText(1), "A long  42          ");
  EXPECT_EQ(frame.cursor_column(), 11);
  // Narrower than the answer's twelve cells: the answer takes the whole row from column 1 and
  // nothing of the question is left.
  Frame tiny(4, 1, 0x70);
  prompt.Draw(tiny, 1, 0x30);
  EXPECT_EQ(tiny.RowText(1), "42  ");
  EXPECT_EQ(tiny.cursor_column(), 3);
}

}  // namespace
}  // namespace fhk

/*
 * Drives a Prompt with key codes and checks its state, its answer and the cells it draws. Typed
 * and Cat build the key sequences, which go in through OnKey one key at a time; the drawing tests
 * then call Draw on a small Frame and read back the row and the cursor. Rows and columns count
 * from 1.
 */
#include "lister/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/pc_keyboard.h"

namespace fhk {
namespace {

using Codes = std::vector<KeyCode>;

// The cast keeps bytes from 0x80 up, such as 0xA0, from turning negative where char is signed.
Codes Typed(std::string_view text) {
  Codes codes;
  for (char c : text) codes.push_back(OrdinaryCode(static_cast<std::uint8_t>(c)));
  return codes;
}

// Lets a case mix typed text with single keys: {kEnter} converts to a Codes of one key.
Codes Cat(std::initializer_list<Codes> parts) {
  Codes all;
  for (const Codes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const KeyCode kEnter = OrdinaryCode(control::kCarriageReturn);
const KeyCode kEsc = OrdinaryCode(control::kEsc);
const KeyCode kLeft = ExtendedCode(scan::kLeft);
const KeyCode kRight = ExtendedCode(scan::kRight);
const KeyCode kHome = ExtendedCode(scan::kHome);
const KeyCode kEnd = ExtendedCode(scan::kEnd);
// Del is an extended code. The ordinary code control::kDelete is a different key, Ctrl+Backspace,
// and erases before the cursor.
const KeyCode kDel = ExtendedCode(scan::kDelete);
const KeyCode kBackspace = OrdinaryCode(control::kBackspace);

TEST(PromptTest, KeysGiveTheAnswerAndTheEnd) {
  struct Case {
    const char* name;
    Codes keys;
    PromptState state;
    // Esc does not clear the answer: "12" is still expected with kCancelled, so only the state
    // tells a cancelled prompt from an entered one.
    std::string answer;
  } cases[] = {
      {"typed and entered", Cat({Typed("50%"), {kEnter}}), PromptState::kEntered, "50%"},
      {"still typing", Typed("12"), PromptState::kTyping, "12"},
      {"Enter on nothing", {kEnter}, PromptState::kEntered, ""},
      {"Esc leaves with nothing", Cat({Typed("12"), {kEsc}}), PromptState::kCancelled, "12"},
      {"inserted after Left", Cat({Typed("0x1F"), {kLeft, kLeft}, Typed("ab"), {kEnter}}),
       PromptState::kEntered, "0xab1F"},
      {"Home, Del, End, Backspace", Cat({Typed("x123y"), {kHome, kDel, kEnd, kBackspace, kEnter}}),
       PromptState::kEntered, "123"},
      {"Right stops at the end", Cat({Typed("1"), {kRight, kRight}, Typed("2"), {kEnter}}),
       PromptState::kEntered, "12"},
      {"Ctrl+Backspace erases", Cat({Typed("12"), {OrdinaryCode(control::kDelete), kEnter}}),
       PromptState::kEntered, "1"},
      {"Ctrl+Y clears", Cat({Typed("12"), {OrdinaryCode(control::CtrlLetter('Y'))}, Typed("3")}),
       PromptState::kTyping, "3"},
      {"control bytes and other keys dropped",
       Cat({Typed("1"),
            {OrdinaryCode(control::kTab), OrdinaryCode(control::CtrlLetter('A')),
             ExtendedCode(scan::kF1), ExtendedCode(scan::kUp)},
            Typed("2")}),
       PromptState::kTyping, "12"},
      {"code page 852 bytes kept", Cat({Typed("\xA0\x82"), {kEnter}}), PromptState::kEntered,
       "\xA0\x82"},
      {"keys after the end do nothing", Cat({Typed("1"), {kEnter}, Typed("2"), {kEsc}}),
       PromptState::kEntered, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prompt prompt("Q:");
    PromptState state = PromptState::kTyping;
    // Only the last result is kept, so a key after the end must return the state already reached:
    // Esc after Enter still gives kEntered.
    for (KeyCode key : c.keys) state = prompt.OnKey(key);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(prompt.state(), c.state);
    EXPECT_EQ(prompt.answer(), c.answer);
  }
}

TEST(PromptTest, DrawsTheQuestionTheAnswerAndTheCursor) {
  Prompt prompt("Ugr\xA0s:");
  for (KeyCode key : Cat({Typed("123"), {kLeft}})) prompt.OnKey(key);
  Frame frame(20, 3, 0x70);
  prompt.Draw(frame, 3, 0x30);
  // The question's six bytes, a space and three digits take ten cells; the other ten must be
  // blanked, in the prompt's attribute too.
  EXPECT_EQ(frame.RowText(3), "Ugr\xA0s: 123" + std::string(10, ' '));
  EXPECT_EQ(frame.At(20, 3).attribute, 0x30);
  EXPECT_TRUE(frame.cursor_shown());
  EXPECT_EQ(frame.cursor_row(), 3);
  EXPECT_EQ(frame.cursor_column(), 10);  // under the 3
}

TEST(PromptTest, ALongAnswerScrollsToKeepTheCursorOnTheRow) {
  Prompt prompt("Q:");
  for (KeyCode key : Typed("abcdefghijklmnopq")) prompt.OnKey(key);
  Frame frame(16, 1, 0x70);
  prompt.Draw(frame, 1, 0x30);
  // Thirteen cells after "Q: ": the answer's last twelve bytes and the cursor.
  EXPECT_EQ(frame.RowText(1), "Q: fghijklmnopq ");
  EXPECT_EQ(frame.cursor_column(), 16);
  // Home must scroll the row back: the thirteen cells now hold the answer's bytes from a to m,
  // with the cursor on the first.
  prompt.OnKey(kHome);
  Frame start(16, 1, 0x70);
  prompt.Draw(start, 1, 0x30);
  EXPECT_EQ(start.RowText(1), "Q: abcdefghijklm");
  EXPECT_EQ(start.cursor_column(), 4);
}

TEST(PromptTest, ARowNarrowerThanTheQuestionCutsTheQuestion) {
  Prompt prompt("A long question:");
  for (KeyCode key : Typed("42")) prompt.OnKey(key);
  Frame frame(20, 1, 0x70);
  prompt.Draw(frame, 1, 0x30);
  // Twelve cells for the answer, the question's first seven and a space.
  EXPECT_EQ(frame.RowText(1), "A long  42          ");
  EXPECT_EQ(frame.cursor_column(), 11);
  Frame tiny(4, 1, 0x70);
  prompt.Draw(tiny, 1, 0x30);
  // Four cells leave no room for the question, so the answer starts in column 1 and the cursor
  // follows it in column 3.
  EXPECT_EQ(tiny.RowText(1), "42  ");
  EXPECT_EQ(tiny.cursor_column(), 3);
}

}  // namespace
}  // namespace fhk

// Prompt: a question on the viewer's bottom line and the answer typed after
// it, as a state machine over key codes; it does no I/O.
//
// The line editor's inserting rules edit the answer (Left, Right, Home, End,
// Backspace, Del; Ctrl+Y clears it); Enter gives it, Esc leaves with
// nothing. The answer holds at most kMaxAnswer bytes (a search text that
// long is still found at the search's pace); too_long() tells that more
// were typed, which its owner must not take as the answer. Other control bytes and extended keys
// are dropped. The question and the answer are code page 852 bytes. Draw() puts both on one row of
// the frame, the answer scrolled so that the cursor shows, and places the
// frame's cursor there; a frame drawn without a prompt has no cursor.
//
// A viewer opens one with the question, feeds it every key until OnKey()
// says kEntered or kCancelled, then takes answer() and forgets the prompt.
#ifndef FHK_LISTER_VIEWER_PROMPT_H_
#define FHK_LISTER_VIEWER_PROMPT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_reader.h"
#include "console/line_editor.h"
#include "lister/core/frame.h"

namespace fhk {

enum class PromptState : std::uint8_t { kTyping, kEntered, kCancelled };

inline constexpr std::size_t kMaxAnswer = 4096;

class Prompt {
 public:
  explicit Prompt(std::string question) : question_(std::move(question)) {}

  // Acts on a key while typing; once entered or cancelled keys do nothing.
  PromptState OnKey(KeyCode key);
  PromptState state() const { return state_; }
  // The typed bytes (code page 852), without the Enter.
  std::string_view answer() const { return editor_.line(); }
  // Bytes were typed past kMaxAnswer (and dropped) since the answer was
  // last empty.
  bool too_long() const { return editor_.dropped(); }
  std::string_view question() const { return question_; }

  // Fills `row` of `frame` in `attribute`: the question from column 1, a
  // space, the answer, and the cursor at the editing position.
  void Draw(Frame& frame, int row, std::uint8_t attribute) const;

 private:
  std::string question_;
  LineEditor editor_{LineEditor::Rules::kInserting, kMaxAnswer};
  PromptState state_ = PromptState::kTyping;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_PROMPT_H_

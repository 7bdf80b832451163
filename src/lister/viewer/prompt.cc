#include "lister/viewer/prompt.h"

#include <algorithm>

#include "console/pc_keyboard.h"
#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

// The viewer's word for an answer that did not fit names the limit.
static_assert(kMaxAnswer == 4096 && kPromptTooLong.find("4096") != std::string_view::npos);

// The ordinary codes the editor acts on; every other control byte would
// only put an invisible byte in the answer.
bool EditingControl(std::uint8_t code) {
  return code == control::kCarriageReturn || code == control::kBackspace ||
         code == control::CtrlLetter('S') || code == control::CtrlLetter('Y');
}

// Cells the answer keeps on a row too narrow for the question and it.
constexpr int kAnswerRoom = 12;

}  // namespace

PromptState Prompt::OnKey(KeyCode key) {
  if (state_ != PromptState::kTyping) return state_;
  if (!key.extended) {
    if (key.code == control::kEsc) return state_ = PromptState::kCancelled;
    // Ctrl+Backspace types DEL: it erases as Backspace does.
    if (key.code == control::kDelete) key = OrdinaryCode(control::kBackspace);
    if (key.code < ' ' && !EditingControl(key.code)) return state_;
  }
  // The echo is for a console writer; the prompt draws from the line.
  (void)editor_.Act(key);
  if (editor_.complete()) state_ = PromptState::kEntered;
  return state_;
}

void Prompt::Draw(Frame& frame, int row, std::uint8_t attribute) const {
  const int width = std::max(frame.width(), 1);
  frame.Fill(row, 1, width, ' ', attribute);
  // The answer after the question and a space, but the question gives way
  // (its end is cut) where it would leave the answer less than its room.
  const int wanted = static_cast<int>(question_.size()) + 2;
  const int column = std::max(std::min(wanted, width - std::min(kAnswerRoom, width) + 1), 1);
  frame.Text(1, row, question_.substr(0, static_cast<std::size_t>(std::max(column - 2, 0))),
             attribute);
  // The answer from the byte that keeps the cursor on the row.
  const int room_cells = width - column + 1;
  const auto room = static_cast<std::size_t>(room_cells);
  const std::size_t position = editor_.position();
  const std::size_t first = position >= room ? position - room + 1 : 0;
  frame.Text(column, row, editor_.line().substr(first, room), attribute);
  frame.ShowCursorAt(column + static_cast<int>(position - first), row);
}

}  // namespace fhk

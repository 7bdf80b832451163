#include "console/line_editor.h"

#include <algorithm>
#include <cassert>

#include "console/pc_keyboard.h"

namespace fhk {

std::string LineEditor::Act(KeyCode key) {
  assert(!complete_);
  std::string echo;
  if (key.extended) {
    // The extended codes the editor acts on are those of the keys without
    // modifiers: their scan codes.
    switch (key.code) {
      case scan::kHome:
        // Each step back is one backspace echo: on a wrapped line the cursor
        // stops at the window's left edge while the position goes on back.
        while (position_ > 0) {
          --position_;
          echo.push_back(control::kBackspace);
        }
        break;
      case scan::kLeft:
        if (position_ > 0) {
          --position_;
          echo.push_back(control::kBackspace);
        }
        break;
      case scan::kRight:
        if (position_ < length_) echo.push_back(bytes_[position_++]);
        break;
      case scan::kEnd:
        GoToEnd(echo);
        break;
      case scan::kSlash:  // the keypad slash
        Type('/', echo);
        break;
      case scan::kDelete:
        Delete(echo);
        break;
      default:
        break;  // no other extended key edits the line
    }
    if (length_ == 0) dropped_ = false;
    return echo;
  }
  switch (key.code) {
    case control::kCarriageReturn:  // Enter
      echo = "\r\n";
      complete_ = true;
      break;
    case control::kBackspace:
    case control::CtrlLetter('S'):
      Erase(echo);
      break;
    case control::kEsc:
    case control::CtrlLetter('Y'):
      GoToEnd(echo);
      while (length_ > 0) Erase(echo);
      break;
    case control::CtrlLetter('Z'):
      break;  // would end the input; this program never ends it
    default:
      Type(key.code, echo);
      break;
  }
  // Emptied, the line starts afresh.
  if (length_ == 0) dropped_ = false;
  return echo;
}

void LineEditor::Type(std::uint8_t byte, std::string& echo) {
  // A full line drops further bytes without a sound; its owner may say so.
  const std::size_t most = bytes_.size();
  if (rules_ == Rules::kInserting) {
    if (length_ >= most) {
      dropped_ = true;
      return;
    }
    std::copy_backward(bytes_.data() + position_, bytes_.data() + length_,
                       bytes_.data() + length_ + 1);
    bytes_[position_] = static_cast<char>(byte);
    ++length_;
    // The byte and the rest of the line after it, then back to just after
    // the byte.
    echo.append(bytes_.data() + position_, length_ - position_);
    echo.append(length_ - position_ - 1, control::kBackspace);
    ++position_;
    return;
  }
  if (position_ >= most) {
    dropped_ = true;
    return;
  }
  bytes_[position_++] = static_cast<char>(byte);
  if (position_ > length_) length_ = position_;
  echo.push_back(static_cast<char>(byte));
}

void LineEditor::Erase(std::string& echo) {
  if (rules_ == Rules::kInserting && position_ > 0) {
    --position_;
    echo.push_back(control::kBackspace);
    RemoveAt(position_, echo);
    return;
  }
  if (position_ != length_ || length_ == 0) return;
  echo += "\b \b";
  --position_;
  --length_;
}

void LineEditor::Delete(std::string& echo) {
  if (rules_ == Rules::kInserting && position_ < length_) RemoveAt(position_, echo);
}

void LineEditor::RemoveAt(std::size_t at, std::string& echo) {
  assert(at < length_);
  std::copy(bytes_.data() + at + 1, bytes_.data() + length_, bytes_.data() + at);
  --length_;
  // The rest moved left over the removed byte, a space over the old last
  // cell, and back.
  echo.append(bytes_.data() + at, length_ - at);
  echo.push_back(' ');
  echo.append(length_ - at + 1, control::kBackspace);
}

void LineEditor::GoToEnd(std::string& echo) {
  while (position_ < length_) echo.push_back(bytes_[position_++]);
}

}  // namespace fhk

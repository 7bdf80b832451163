// LineEditor: the editing rules of one typed line, as a state machine over
// key codes.
//
// Act() takes one key code (ordinary or extended) and returns the bytes to
// echo through the console writer; it does no I/O. The line holds at most
// MaxLineLength bytes, or as many as its owner gives; a byte typed into a
// full line is dropped, and dropped() tells. The line is complete after
// Enter; line() then holds the typed bytes without a line end.
//
// Two sets of rules: the program's own prompt (kReplacing: typing replaces
// the byte under the cursor, Backspace erases only at the end, Del does
// nothing), and a viewer's prompt line (kInserting: typing inserts,
// Backspace erases the byte before the cursor and Del the one under it).
// A viewer's prompt draws the line from line() and position() and has no use
// for the echo of the inserting rules' edits in mid-line.
#ifndef FHK_CONSOLE_LINE_EDITOR_H_
#define FHK_CONSOLE_LINE_EDITOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_reader.h"

namespace fhk {

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 254;
  enum class Rules : std::uint8_t { kReplacing, kInserting };

  LineEditor() = default;
  explicit LineEditor(Rules rules, std::size_t max_length = kMaxLength)
      : bytes_(max_length, '\0'), rules_(rules) {}

  // Acts on one key code; the returned bytes are to be echoed as they are.
  std::string Act(KeyCode key);

  bool complete() const { return complete_; }
  std::string_view line() const { return {bytes_.data(), length_}; }
  std::size_t position() const { return position_; }
  // A typed byte found the line full since the line was last empty.
  bool dropped() const { return dropped_; }

 private:
  void Type(std::uint8_t byte, std::string& echo);
  void Erase(std::string& echo);   // Backspace
  void Delete(std::string& echo);  // Del
  void GoToEnd(std::string& echo);
  // Removes bytes_[at] and echoes the rest of the line moved left, then
  // steps back to the position.
  void RemoveAt(std::size_t at, std::string& echo);

  // bytes_[0, length_) is the line; position_ <= length_ <= bytes_.size()
  // (the most the line holds), and position_ is where the next typed byte
  // goes.
  std::string bytes_ = std::string(kMaxLength, '\0');
  std::size_t length_ = 0;
  std::size_t position_ = 0;
  bool complete_ = false;
  bool dropped_ = false;
  Rules rules_ = Rules::kReplacing;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_LINE_EDITOR_H_

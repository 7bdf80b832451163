// End-to-end console harness for the Windows build: runs a program in a
// console of its own (made without a window), types into it by injecting
// input records and reads its screen back cell by cell.
//
// ConsoleSession owns the child and, while it lives, this process is attached
// to the child's console (a process has one console at a time, so sessions
// run one after another). Its destructor ends the child and every process the
// child started, those still running. Waits take a deadline and look again
// every few milliseconds; a condition not met in time gives false, so tests
// fail instead of hanging. Deadlines are bounds for a loaded machine under
// Wine, scaled by FHK_TEST_TIME_SCALE (time_scale.h). A child that can't be
// started throws std::runtime_error.
#ifndef FHK_TESTS_E2E_CONSOLE_HARNESS_H_
#define FHK_TESTS_E2E_CONSOLE_HARNESS_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "console/pc_keyboard.h"

namespace fhk::e2e {

using std::chrono::milliseconds;
// Long enough for Wine to start a program and for it to draw on a machine
// kept busy.
constexpr milliseconds kConsoleTimeout{60000};

// One input record, shaped like the console's INPUT_RECORD; `character` is
// UTF-16, as the console takes it.
struct ConsoleInput {
  enum class Kind { kKey, kMouse, kFocus, kMenu, kBufferSize };
  Kind kind = Kind::kKey;
  bool key_down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;
  std::uint32_t control_state = 0;
  std::uint16_t repeat_count = 1;
  // kMouse: notches of the wheel (positive away from the user); 0 for a
  // click of the left button.
  std::int16_t wheel = 0;
};

// Input records for keys (and the mouse wheel), made from the keyboard vocabulary
// (console/pc_keyboard.h).
namespace console_keys {
// The press and then the release of `key`.
std::vector<ConsoleInput> Stroke(const KeyEvent& key);
std::vector<ConsoleInput> Stroke(NamedKey key, std::uint32_t state = 0);
std::vector<ConsoleInput> Enter();
std::vector<ConsoleInput> Escape();
std::vector<ConsoleInput> Backspace();
std::vector<ConsoleInput> CtrlC();
// Left Alt held while the keypad digits are typed, then released: the
// console's way of typing the character with that code.
std::vector<ConsoleInput> AltKeypad(std::string_view digits);
// A press and a release for each character of `text` (UTF-8): ASCII as the
// US layout types it, other characters with no key, as an input method sends
// them.
std::vector<ConsoleInput> Text(std::string_view text);
// A turn of the mouse wheel by `notches`, positive away from the user.
std::vector<ConsoleInput> Wheel(int notches);
}  // namespace console_keys

struct ConsoleCell {
  std::string text;  // the character in UTF-8
  std::uint16_t attribute = 0;
};

// The console's active screen buffer as read at one moment; 1-based
// coordinates.
class ConsoleScreen {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  ConsoleCell Cell(int column, int row) const;
  // The row's characters in UTF-8, trailing spaces removed.
  std::string RowText(int row) const;
  // True when `text` (UTF-8) is on some row.
  bool Contains(std::string_view text) const;
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The part of the buffer the console's window shows.
  const CellRect& window() const { return window_; }

 private:
  friend class ConsoleSession;
  int width_ = 0, height_ = 0;
  int cursor_column_ = 1, cursor_row_ = 1;
  bool cursor_visible_ = true;
  CellRect window_;
  std::vector<std::u16string> chars_;  // one string per row
  std::vector<std::vector<std::uint16_t>> attributes_;
};

struct ConsoleOptions {
  std::string working_directory;  // UTF-8; empty: this process's
  // NAME=VALUE entries (UTF-8) set for the child on top of this process's
  // environment; NAME= removes NAME.
  std::vector<std::string> environment;
};

class ConsoleSession {
 public:
  // Starts `program` (a path, UTF-8) with the whole `command_line` (UTF-8,
  // as the child's GetCommandLine will read it) in a new console.
  ConsoleSession(const std::string& program, const std::string& command_line,
                 ConsoleOptions options = {});
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Adds the records to the console's input, in order.
  void Send(const std::vector<ConsoleInput>& records);
  void Type(std::string_view text) { Send(console_keys::Text(text)); }

  // Reads the console's active screen buffer now (or an empty screen when
  // the console has none).
  ConsoleScreen Screen() const;
  // Reads the screen until `condition` holds; false at the deadline.
  bool WaitUntil(const std::function<bool(const ConsoleScreen&)>& condition,
                 milliseconds timeout = kConsoleTimeout);
  bool WaitForText(std::string_view text, milliseconds timeout = kConsoleTimeout);
  // The screen as last read by Screen() or a wait.
  const ConsoleScreen& last_screen() const { return last_; }

  // The child's exit code once it has ended; nothing at the deadline.
  std::optional<std::uint32_t> WaitForExit(milliseconds timeout = kConsoleTimeout);
  // How many input records wait unread in the console.
  int PendingInput() const;
  // The console's input mode (the ENABLE_* flags), as GetConsoleMode reads
  // it; nothing when it can't be read.
  std::optional<std::uint32_t> InputMode() const;
  // Makes the active buffer's visible window the buffer's cells `window`, as a
  // user's console window shows part of a taller buffer; false when the
  // console refuses.
  bool SetWindow(const CellRect& window);
  // Gives the active buffer a new size, as a user's resize of a console
  // whose buffer follows its window does; false when the console refuses.
  bool SetBufferSize(int width, int height);

 private:
  void* job_ = nullptr;
  void* process_ = nullptr;
  void* input_ = nullptr;
  void* output_ = nullptr;
  mutable ConsoleScreen last_;
};

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_CONSOLE_HARNESS_H_

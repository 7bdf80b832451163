#include <windows.h>

#include <atomic>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "common/code_page.h"
#include "common/run_time_error.h"
#include "terminal_protocol/key_decoder.h"
#include "windows_console/windows_device_windows.h"

namespace fhk {
namespace {

COORD ToCoord(std::int32_t column, std::int32_t row) {
  return COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
}

// The letter a cell byte shows. The console's own code page is left alone
// (switching it would change how other programs in the console show their
// text), so bytes are shown as code page 852 letters through the
// wide-character calls; bytes 0-31 and 127 as the PC's graphic characters.
WCHAR CellChar(std::uint8_t byte) { return static_cast<WCHAR>(Cp852Glyph(byte)); }

// The code page 852 byte of a typed character; 0 ("no character") when the
// code page lacks it, so that the key counts by its scan code as a key
// without a character does.
std::uint8_t TypedByte(WCHAR c) {
  if (c == 0) return 0;
  return UnicodeToCp852(static_cast<char32_t>(c)).value_or(0);
}

// The user's screen buffer while a buffer of the program's own is active in
// its place; null otherwise. Whoever takes it makes it active again, once.
std::atomic<HANDLE> g_user_buffer{nullptr};

// A closing step: every way out (normal end, fatal report, fault, Ctrl+C)
// gives the user's buffer back before anything more is written, so that the
// report lands where the user sees it. Nothing is left to the end of the
// process: Wine's console keeps showing an active buffer whose last handle
// has closed.
void GiveBackUserBuffer() {
  HANDLE user = g_user_buffer.exchange(nullptr);
  // Nothing better can be done on the way out if the console refuses.
  if (user != nullptr) (void)SetConsoleActiveScreenBuffer(user);
}

// The console's input mode outlives the program (it belongs to the console,
// as the user's quick edit setting does): while the program has changed
// it, the input handle and the user's own mode wait here, and every way out
// puts the mode back, once.
std::atomic<HANDLE> g_changed_input{nullptr};
std::atomic<DWORD> g_user_input_mode{0};

// The user's mode as it was read, quick edit and insert mode included:
// those two are set only along with the extended flags.
void SetUserInputMode(HANDLE input, DWORD mode) {
  (void)SetConsoleMode(input, mode | ENABLE_EXTENDED_FLAGS);
}

void GiveBackUserInputMode() {
  HANDLE input = g_changed_input.exchange(nullptr);
  if (input != nullptr) SetUserInputMode(input, g_user_input_mode.load());
}

class WindowsDevice final : public ConsoleDevice {
 public:
  WindowsDevice(HANDLE input, HANDLE output, BufferSizing sizing)
      : input_(input), user_output_(output), output_(output) {
    input_is_console_ = GetConsoleMode(input_, &user_mode_) != 0;
    // A console reports a new buffer size only when asked to; the window
    // itself is what the program draws on, so nothing else changes.
    window_input_ = input_is_console_ && sizing == BufferSizing::kFollowWindow;
    ApplyInputMode();
    own_screen_wanted_ = sizing == BufferSizing::kFollowWindow;
  }
  ~WindowsDevice() override {
    WritePending();
    GiveBackScreen();
    GiveBackUserInputMode();
  }

  bool QueryScreen(ScreenInfo& info) override {
    TakeOwnScreen();
    WritePending();
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    if (!GetConsoleScreenBufferInfo(output_, &buffer)) return false;
    info.width = buffer.dwSize.X;
    info.height = buffer.dwSize.Y;
    info.window = {buffer.srWindow.Left + 1, buffer.srWindow.Top + 1, buffer.srWindow.Right + 1,
                   buffer.srWindow.Bottom + 1};
    info.cursor = {buffer.dwCursorPosition.X + 1, buffer.dwCursorPosition.Y + 1};
    info.attributes = static_cast<std::uint8_t>(buffer.wAttributes & 0xFF);
    return true;
  }

  // The console layer carries on whatever these calls return: a console
  // that refuses one has nothing better to offer.
  void SetCursor(CellPos pos) override {
    TakeOwnScreen();
    WritePending();
    (void)SetConsoleCursorPosition(output_, ToCoord(pos.column, pos.row));
  }

  // Only on a buffer of the program's own, which goes with the device and
  // on every way out: the user's buffer keeps its cursor as it is.
  void ShowCursor(bool shown) override {
    TakeOwnScreen();
    if (own_buffer_ == nullptr || cursor_shown_ == shown) return;
    CONSOLE_CURSOR_INFO info;
    // A size outside 1-100 is refused: a buffer that reports none (Wine's
    // new buffers) gets the console's usual underline.
    if (!GetConsoleCursorInfo(output_, &info) || info.dwSize < 1 || info.dwSize > 100) {
      info.dwSize = 25;
    }
    info.bVisible = shown ? TRUE : FALSE;
    if (SetConsoleCursorInfo(output_, &info)) cursor_shown_ = shown;
  }

  // The console gives the wheel's turns only with its mouse input on and
  // quick edit off (quick edit takes every mouse event for selecting text;
  // the console's Edit menu still marks text meanwhile). Both come back as
  // the user had them on every way out.
  void ReportMouseWheel() override {
    mouse_input_ = input_is_console_;
    ApplyInputMode();
  }

  void FillRow(std::int32_t row, std::int32_t left, std::int32_t right, std::uint8_t byte,
               std::uint8_t attribute) override {
    TakeOwnScreen();
    WritePending();
    if (right < left) return;
    DWORD done;
    auto count = static_cast<DWORD>(right - left + 1);
    (void)FillConsoleOutputAttribute(output_, attribute, count, ToCoord(left, row), &done);
    (void)FillConsoleOutputCharacterW(output_, CellChar(byte), count, ToCoord(left, row), &done);
  }

  // Cells put one after another along a row wait and go out together, in
  // one call: each console call is a round trip to the console's host, and
  // two calls a cell made a full screen take seconds under Wine (tenths of a
  // second on Windows), so keys lagged behind the screen.
  void PutCell(CellPos pos, std::uint8_t byte, std::uint8_t attribute) override {
    TakeOwnScreen();
    const bool follows =
        !pending_.empty() && pos.row == pending_start_.row &&
        pos.column == pending_start_.column + static_cast<std::int32_t>(pending_.size());
    if (!follows || pending_.size() == kMaxPendingCells) WritePending();
    if (pending_.empty()) pending_start_ = pos;
    CHAR_INFO cell;
    cell.Char.UnicodeChar = CellChar(byte);
    cell.Attributes = attribute;
    pending_.push_back(cell);
  }

  void ScrollUp(CellRect rect, std::uint8_t fill_attribute) override {
    TakeOwnScreen();
    WritePending();
    if (rect.top >= rect.bottom) {
      // One row: nothing moves, the row is uncovered.
      FillRow(rect.bottom, rect.left, rect.right, ' ', fill_attribute);
      return;
    }
    // Rows top+1..bottom move to top; the clip keeps everything outside the
    // rectangle where it is, and the row uncovered at the bottom is filled.
    SMALL_RECT scroll{static_cast<SHORT>(rect.left - 1), static_cast<SHORT>(rect.top),
                      static_cast<SHORT>(rect.right - 1), static_cast<SHORT>(rect.bottom - 1)};
    SMALL_RECT clip{static_cast<SHORT>(rect.left - 1), static_cast<SHORT>(rect.top - 1),
                    static_cast<SHORT>(rect.right - 1), static_cast<SHORT>(rect.bottom - 1)};
    CHAR_INFO fill;
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = fill_attribute;
    (void)ScrollConsoleScreenBufferW(output_, &scroll, &clip, ToCoord(rect.left, rect.top), &fill);
  }

  // Every call but PutCell is on the screen when it returns; the cells
  // waiting go out here at the latest.
  void Present() override { WritePending(); }
  // The other program's output comes after everything of ours.
  void ReleaseForChild() override {
    WritePending();
    GiveBackUserInputMode();
  }
  void ReclaimAfterChild() override { ApplyInputMode(); }

  bool ReadInput(InputEvent& event) override {
    if (!input_is_console_) return TakePipedKey(event);
    for (;;) {
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return false;
      INPUT_RECORD record;
      DWORD read = 0;
      if (!ReadConsoleInputW(input_, &record, 1, &read) || read == 0) return false;
      if (ToEvent(record, event)) return true;
    }
  }

  bool WaitForInput(int timeout_ms) override {
    if (!input_is_console_) return WaitForPipedKey();
    // The console's input handle is signalled while events wait: no polling.
    (void)WaitForSingleObject(input_, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
    return true;
  }

  void Sleep(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

 private:
  // The full-screen viewer's counterpart of a terminal's alternate screen:
  // at its first look at the screen it makes a buffer of its own, of the
  // window's size (so the whole buffer is the visible window), and makes it
  // active; the user's buffer, its text, window and cursor stay untouched
  // underneath until GiveBackScreen. Where the console refuses, the program
  // draws on the user's buffer as before.
  void TakeOwnScreen() {
    if (!own_screen_wanted_) return;
    own_screen_wanted_ = false;
    CONSOLE_SCREEN_BUFFER_INFO user;
    if (!GetConsoleScreenBufferInfo(user_output_, &user)) return;  // not a console
    // The buffer the user sees now, by a handle of its own: under Wine,
    // making the standard output handle active again does not bring the
    // user's buffer back (that handle follows whichever buffer is active).
    HANDLE shown =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (shown == INVALID_HANDLE_VALUE) return;
    if (!GetConsoleScreenBufferInfo(shown, &user)) {
      CloseHandle(shown);
      return;
    }
    // Shared, as the console's own buffer is: other programs on the console
    // open whatever buffer is active through CONOUT$.
    HANDLE own =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (own == INVALID_HANDLE_VALUE) {
      CloseHandle(shown);
      return;
    }
    const COORD size{static_cast<SHORT>(user.srWindow.Right - user.srWindow.Left + 1),
                     static_cast<SHORT>(user.srWindow.Bottom - user.srWindow.Top + 1)};
    const SMALL_RECT whole{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    // A buffer can't be smaller than its window: when the new buffer came
    // with a larger one, the window shrinks first. Whatever size the
    // console settles on, the viewer draws on the window it reports.
    if (!SetConsoleScreenBufferSize(own, size)) {
      (void)SetConsoleWindowInfo(own, TRUE, &whole);
      (void)SetConsoleScreenBufferSize(own, size);
    }
    (void)SetConsoleWindowInfo(own, TRUE, &whole);
    static const bool kRegistered = (RegisterClosingStep(&GiveBackUserBuffer), true);
    (void)kRegistered;
    g_user_buffer.store(shown);
    if (!SetConsoleActiveScreenBuffer(own)) {
      g_user_buffer.store(nullptr);
      CloseHandle(own);
      CloseHandle(shown);
      return;
    }
    own_buffer_ = own;
    shown_buffer_ = shown;
    output_ = own;
  }

  void GiveBackScreen() {
    if (own_buffer_ == nullptr) return;
    GiveBackUserBuffer();
    output_ = user_output_;
    CloseHandle(own_buffer_);
    CloseHandle(shown_buffer_);
    own_buffer_ = nullptr;
    shown_buffer_ = nullptr;
  }

  // At most this many cells in one call: older consoles refuse a call whose
  // cells take more than 64 KiB.
  static constexpr std::size_t kMaxPendingCells = 4096;

  void WritePending() {
    if (pending_.empty()) return;
    const auto count = static_cast<SHORT>(pending_.size());
    const COORD at = ToCoord(pending_start_.column, pending_start_.row);
    SMALL_RECT rect{at.X, at.Y, static_cast<SHORT>(at.X + count - 1), at.Y};
    // As for the other output calls: a console that refuses has nothing
    // better to offer. Cells outside the buffer are clipped by the console.
    (void)WriteConsoleOutputW(output_, pending_.data(), COORD{count, 1}, COORD{0, 0}, &rect);
    pending_.clear();
  }

  // The input mode the program wants: the user's, with window input and the
  // wheel where asked for. Set (and noted for the way out) only when it
  // differs from the user's.
  void ApplyInputMode() {
    if (!window_input_ && !mouse_input_) return;
    DWORD mode = user_mode_;
    if (window_input_) mode |= ENABLE_WINDOW_INPUT;
    if (mouse_input_)
      mode = (mode | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS) & ~ENABLE_QUICK_EDIT_MODE;
    static const bool registered = (RegisterClosingStep(&GiveBackUserInputMode), true);
    (void)registered;
    g_user_input_mode.store(user_mode_);
    g_changed_input.store(input_);
    (void)SetConsoleMode(input_, mode);
  }

  // The wheel's turns in notches; a finer wheel's smaller steps add up.
  MouseEvent WheelOf(const MOUSE_EVENT_RECORD& m) {
    if ((m.dwEventFlags & MOUSE_WHEELED) == 0) return {};
    wheel_carry_ += static_cast<SHORT>(HIWORD(m.dwButtonState));
    const int notches = wheel_carry_ / WHEEL_DELTA;
    wheel_carry_ -= notches * WHEEL_DELTA;
    return {static_cast<std::int16_t>(notches)};
  }

  // False for a record of a kind the program does not know.
  bool ToEvent(const INPUT_RECORD& record, InputEvent& event) {
    switch (record.EventType) {
      case KEY_EVENT: {
        const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
        event.kind = InputKind::kKey;
        event.key.key_down = k.bKeyDown != 0;
        event.key.virtual_key = k.wVirtualKeyCode;
        event.key.scan_code = k.wVirtualScanCode;
        event.key.character = TypedByte(k.uChar.UnicodeChar);
        event.key.control_state = k.dwControlKeyState;
        event.key.repeat_count = k.wRepeatCount;
        return true;
      }
      case MOUSE_EVENT:
        event.kind = InputKind::kMouse;
        event.mouse = WheelOf(record.Event.MouseEvent);
        return true;
      case FOCUS_EVENT:
        event.kind = InputKind::kFocus;
        return true;
      case MENU_EVENT:
        event.kind = InputKind::kMenu;
        return true;
      case WINDOW_BUFFER_SIZE_EVENT:
        event.kind = InputKind::kBufferSize;
        return true;
      default:
        return false;
    }
  }

  // Standard input that is not a console (a pipe or a file) is read as the
  // bytes a terminal sends, as on POSIX, so that piped keys can drive the
  // program.
  bool TakePipedKey(InputEvent& event) {
    if (keys_.empty()) return false;
    event = keys_.front();
    keys_.pop_front();
    return true;
  }

  // False once the pipe has ended with no key left.
  bool WaitForPipedKey() {
    while (keys_.empty()) {
      if (input_ended_) return false;
      // An ESC with nothing after it is the Esc key once the gap has passed.
      if (decoder_.Waiting() && !BytesWaiting()) {
        ::Sleep(KeyDecoder::kEscapeGapMs);
        if (!BytesWaiting()) {
          decoder_.Timeout(KeyDecoder::kEscapeGapMs);
          TakeDecoded();
          continue;
        }
      }
      // One byte at a time and only until a key is complete: keys typed
      // ahead stay in the pipe for the lister.
      char byte;
      DWORD read = 0;
      if (!ReadFile(input_, &byte, 1, &read, nullptr) || read == 0) {
        input_ended_ = true;
        decoder_.Finish();
      } else {
        decoder_.Feed(std::string_view(&byte, 1));
      }
      TakeDecoded();
    }
    return true;
  }

  // Whether a read would find a byte at once: a pipe says how much it holds;
  // a file always has its next byte (or its end) ready.
  bool BytesWaiting() const {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }

  void TakeDecoded() {
    DecodedKey key;
    while (decoder_.Next(key)) {
      // Ctrl+C ends the program at once, as the console's Ctrl+C does.
      if (key.interrupt) {
        RunClosingSteps();  // the user's screen buffer first
        ExitProcess(STATUS_CONTROL_C_EXIT);
      }
      keys_.push_back(InputEventOf(key));
    }
  }

  const HANDLE input_;
  const HANDLE user_output_;  // the buffer the caller handed over
  HANDLE output_;             // where the program draws: user_output_ or own_buffer_
  HANDLE own_buffer_ = nullptr;
  HANDLE shown_buffer_ = nullptr;  // the user's buffer, while own_buffer_ is shown
  bool own_screen_wanted_ = false;
  bool input_is_console_ = false;
  // pending_[i] is the cell for column pending_start_.column + i of
  // pending_start_.row, not yet written.
  std::vector<CHAR_INFO> pending_;
  CellPos pending_start_;
  KeyDecoder decoder_;
  std::deque<InputEvent> keys_;
  bool input_ended_ = false;
  DWORD user_mode_ = 0;  // the input mode as the console had it
  bool window_input_ = false;
  bool mouse_input_ = false;
  bool cursor_shown_ = true;  // on the program's own buffer
  int wheel_carry_ = 0;       // a finer wheel's steps short of a notch
};

}  // namespace

std::unique_ptr<ConsoleDevice> OpenWindowsConsole(void* input, void* output, BufferSizing sizing) {
  return std::make_unique<WindowsDevice>(static_cast<HANDLE>(input), static_cast<HANDLE>(output),
                                         sizing);
}

}  // namespace fhk

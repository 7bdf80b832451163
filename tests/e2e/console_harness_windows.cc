#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include "common/code_page.h"
#include "console_harness.h"
#include "time_scale.h"

namespace fhk::e2e {
namespace {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(std::u16string_view text) {
  if (text.empty()) return {};
  auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  int size = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, out.data(), n, nullptr, nullptr);
  return out;
}

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error(what + " failed with error " + std::to_string(GetLastError()));
}

// The child's environment: this process's, with the options' entries set or
// removed (names compare without case, as Windows compares them).
std::wstring EnvironmentBlock(const std::vector<std::string>& changes) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p != L'\0'; p += wcslen(p) + 1) entries.emplace_back(p);
  FreeEnvironmentStringsW(block);
  for (const std::string& change : changes) {
    std::wstring entry = Wide(change);
    std::size_t eq = entry.find(L'=');
    std::wstring name = entry.substr(0, eq + 1);
    std::erase_if(entries, [&name](const std::wstring& e) {
      return e.size() >= name.size() &&
             CompareStringOrdinal(e.c_str(), static_cast<int>(name.size()), name.c_str(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
    });
    if (eq + 1 < entry.size()) entries.push_back(entry);
  }
  std::wstring out;
  for (const std::wstring& e : entries) out.append(e).push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

// The harness is attached to its child's console and gets that console's
// Ctrl+C too; it must not end the test program.
BOOL WINAPI IgnoreControlEvent(DWORD) { return TRUE; }

// The console's active screen buffer, opened anew for each look: a program
// may make a buffer of its own active and give the first one back later,
// and a handle opened earlier keeps showing the buffer that was active then.
// Closed at once, so that the harness never keeps a program's buffer alive.
// Once the console's last program has ended, Wine's console opens no new
// handle at all (error 6): then `first`, the console's first buffer (the
// user's), is read, which a program that gave it back left active.
class ActiveBuffer {
 public:
  explicit ActiveBuffer(HANDLE first)
      : first_(first),
        opened_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr)) {}
  ~ActiveBuffer() {
    if (opened_ != INVALID_HANDLE_VALUE) CloseHandle(opened_);
  }
  ActiveBuffer(const ActiveBuffer&) = delete;
  ActiveBuffer& operator=(const ActiveBuffer&) = delete;
  HANDLE get() const { return opened_ != INVALID_HANDLE_VALUE ? opened_ : first_; }

 private:
  HANDLE first_;
  HANDLE opened_;
};

}  // namespace

namespace console_keys {

std::vector<ConsoleInput> Stroke(const KeyEvent& key) {
  ConsoleInput down;
  down.virtual_key = key.virtual_key;
  down.scan_code = key.scan_code;
  down.control_state = key.control_state;
  down.character = static_cast<char16_t>(Cp852ToUnicode(key.character));
  ConsoleInput up = down;
  up.key_down = false;
  return {down, up};
}

std::vector<ConsoleInput> Stroke(NamedKey key, std::uint32_t state) {
  KeyEvent k = NamedKeyPress(key);
  k.control_state |= state;
  return Stroke(k);
}

std::vector<ConsoleInput> Enter() { return Stroke(ControlKey('\r')); }
std::vector<ConsoleInput> Escape() { return Stroke(ControlKey(0x1B)); }
std::vector<ConsoleInput> Backspace() { return Stroke(ControlKey('\b')); }

std::vector<ConsoleInput> CtrlC() {
  KeyEvent ctrl = KeyPress(scan::kLeftCtrl, vk::kControl, 0, kLeftCtrlPressed);
  std::vector<ConsoleInput> r = Stroke(ctrl);
  r.pop_back();  // Ctrl stays down while C goes down and up
  for (const ConsoleInput& c : Stroke(ControlKey(3))) r.push_back(c);
  ConsoleInput release = r.front();
  release.key_down = false;
  release.control_state = 0;
  r.push_back(release);
  return r;
}

std::vector<ConsoleInput> AltKeypad(std::string_view digits) {
  static constexpr ScanCode kPadScan[] = {
      scan::kInsert, scan::kEnd,   scan::kDown, scan::kPageDown, scan::kLeft,
      scan::kCenter, scan::kRight, scan::kHome, scan::kUp,       scan::kPageUp};
  constexpr std::uint32_t kNumLockOn = 0x0020;
  KeyEvent alt = KeyPress(scan::kLeftAlt, vk::kAlt, 0, kLeftAltPressed | kNumLockOn);
  std::vector<ConsoleInput> r = Stroke(alt);
  r.pop_back();  // Alt stays down until the digits are typed
  for (char d : digits) {
    int digit = d - '0';
    auto pad = static_cast<VirtualKey>(vk::kPad0 + digit);
    for (const ConsoleInput& c : Stroke(KeyPress(kPadScan[digit], pad, 0, alt.control_state))) {
      r.push_back(c);
    }
  }
  ConsoleInput release = r.front();
  release.key_down = false;
  release.control_state = kNumLockOn;
  r.push_back(release);
  return r;
}

std::vector<ConsoleInput> Text(std::string_view text) {
  std::vector<ConsoleInput> r;
  for (wchar_t w : Wide(text)) {
    std::vector<ConsoleInput> stroke;
    if (w >= 32 && w < 127) {
      stroke = Stroke(PrintableKey(static_cast<std::uint8_t>(w)));
    } else if (w < 32) {
      stroke = Stroke(ControlKey(static_cast<std::uint8_t>(w)));
    } else {
      stroke = Stroke(KeyEvent{});
      for (ConsoleInput& c : stroke) c.character = static_cast<char16_t>(w);
    }
    r.insert(r.end(), stroke.begin(), stroke.end());
  }
  return r;
}

std::vector<ConsoleInput> Wheel(int notches) {
  ConsoleInput turn;
  turn.kind = ConsoleInput::Kind::kMouse;
  turn.wheel = static_cast<std::int16_t>(notches);
  return {turn};
}

}  // namespace console_keys

ConsoleCell ConsoleScreen::Cell(int column, int row) const {
  if (row < 1 || row > height_ || column < 1 || column > width_) return {};
  auto r = static_cast<std::size_t>(row - 1);
  auto c = static_cast<std::size_t>(column - 1);
  return {Utf8(std::u16string_view(chars_[r]).substr(c, 1)), attributes_[r][c]};
}

std::string ConsoleScreen::RowText(int row) const {
  if (row < 1 || row > height_) return {};
  std::u16string_view text = chars_[static_cast<std::size_t>(row - 1)];
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return Utf8(text);
}

bool ConsoleScreen::Contains(std::string_view text) const {
  for (int row = 1; row <= height_; ++row) {
    if (Utf8(chars_[static_cast<std::size_t>(row - 1)]).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

ConsoleSession::ConsoleSession(const std::string& program, const std::string& command_line,
                               ConsoleOptions options) {
  static const bool kIgnoring = SetConsoleCtrlHandler(IgnoreControlEvent, TRUE) != 0;
  (void)kIgnoring;
  // A process has one console: let go of any other first (a test program
  // started from a terminal has one of its own).
  FreeConsole();

  std::wstring application = Wide(program);
  std::wstring line = Wide(command_line);
  std::wstring directory = Wide(options.working_directory);
  std::wstring environment = EnvironmentBlock(options.environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // The child and every process it starts (fhk.exe's lister) go in a job
  // that ends them all when the session ends, so a test that fails halfway
  // leaves no program waiting for a key in a console nobody types into.
  job_ = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job_ == nullptr ||
      !SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    std::runtime_error failure = Failure("making a job for " + program);
    if (job_ != nullptr) CloseHandle(job_);
    throw failure;
  }
  // CREATE_NO_WINDOW: a console of its own, made without a window (and so
  // without a display under Wine). Suspended until it is in the job.
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED,
                      environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup,
                      &info)) {
    std::runtime_error failure = Failure("starting " + program);
    CloseHandle(job_);
    throw failure;
  }
  if (!AssignProcessToJobObject(job_, info.hProcess)) {
    std::runtime_error failure = Failure("putting " + program + " in its job");
    TerminateProcess(info.hProcess, 1);
    for (HANDLE h : {info.hThread, info.hProcess, static_cast<HANDLE>(job_)}) CloseHandle(h);
    throw failure;
  }
  process_ = info.hProcess;
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);

  // The child makes its console as it starts; attach once it is there.
  auto deadline = std::chrono::steady_clock::now() + Scaled(kConsoleTimeout);
  while (!AttachConsole(info.dwProcessId)) {
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0 ||
        std::chrono::steady_clock::now() > deadline) {
      return;  // ended before it had a console: only its exit code is left
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (input_ == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE) {
    throw Failure("opening the console of " + program);
  }
}

ConsoleSession::~ConsoleSession() {
  // Off the console first: its host may be one of the job's processes (under
  // Wine the child starts it), and a console that goes away ends the
  // processes still attached to it.
  if (input_ != nullptr && input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
  if (output_ != nullptr && output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
  FreeConsole();
  if (job_ != nullptr) {
    TerminateJobObject(job_, 1);
    CloseHandle(job_);
  }
  if (process_ != nullptr) {
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
  }
}

void ConsoleSession::Send(const std::vector<ConsoleInput>& records) {
  if (input_ == nullptr) throw std::runtime_error("no console to type into");
  std::vector<INPUT_RECORD> raw(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ConsoleInput& in = records[i];
    INPUT_RECORD& r = raw[i];
    std::memset(&r, 0, sizeof r);
    switch (in.kind) {
      case ConsoleInput::Kind::kKey:
        r.EventType = KEY_EVENT;
        r.Event.KeyEvent.bKeyDown = in.key_down;
        r.Event.KeyEvent.wRepeatCount = in.repeat_count;
        r.Event.KeyEvent.wVirtualKeyCode = in.virtual_key;
        r.Event.KeyEvent.wVirtualScanCode = in.scan_code;
        r.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(in.character);
        r.Event.KeyEvent.dwControlKeyState = in.control_state;
        break;
      case ConsoleInput::Kind::kMouse:
        r.EventType = MOUSE_EVENT;
        r.Event.MouseEvent.dwControlKeyState = in.control_state;
        if (in.wheel != 0) {
          // The turn in the button state's high word, WHEEL_DELTA a notch.
          r.Event.MouseEvent.dwEventFlags = MOUSE_WHEELED;
          r.Event.MouseEvent.dwButtonState =
              static_cast<DWORD>(static_cast<WORD>(static_cast<SHORT>(in.wheel * WHEEL_DELTA)))
              << 16;
        } else {
          r.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
        }
        break;
      case ConsoleInput::Kind::kFocus:
        r.EventType = FOCUS_EVENT;
        r.Event.FocusEvent.bSetFocus = TRUE;
        break;
      case ConsoleInput::Kind::kMenu:
        r.EventType = MENU_EVENT;
        r.Event.MenuEvent.dwCommandId = 1;
        break;
      case ConsoleInput::Kind::kBufferSize:
        r.EventType = WINDOW_BUFFER_SIZE_EVENT;
        r.Event.WindowBufferSizeEvent.dwSize = COORD{80, 25};
        break;
    }
  }
  std::size_t done = 0;
  while (done < raw.size()) {
    DWORD written = 0;
    if (!WriteConsoleInputW(input_, raw.data() + done, static_cast<DWORD>(raw.size() - done),
                            &written) ||
        written == 0) {
      throw Failure("WriteConsoleInput");
    }
    done += written;
  }
}

ConsoleScreen ConsoleSession::Screen() const {
  ConsoleScreen s;
  CONSOLE_SCREEN_BUFFER_INFO info;
  const ActiveBuffer active(output_);
  if (output_ == nullptr || !GetConsoleScreenBufferInfo(active.get(), &info)) {
    last_ = s;
    return s;
  }
  s.width_ = info.dwSize.X;
  s.height_ = info.dwSize.Y;
  s.cursor_column_ = info.dwCursorPosition.X + 1;
  s.cursor_row_ = info.dwCursorPosition.Y + 1;
  CONSOLE_CURSOR_INFO cursor;
  s.cursor_visible_ = GetConsoleCursorInfo(active.get(), &cursor) && cursor.bVisible;
  s.window_ = {info.srWindow.Left + 1, info.srWindow.Top + 1, info.srWindow.Right + 1,
               info.srWindow.Bottom + 1};
  // A few rows per call: the console limits how much one call may read.
  constexpr int kRowsPerRead = 25;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(s.width_ * kRowsPerRead));
  for (int top = 0; top < s.height_; top += kRowsPerRead) {
    int rows = std::min(kRowsPerRead, s.height_ - top);
    SMALL_RECT rect{0, static_cast<SHORT>(top), static_cast<SHORT>(s.width_ - 1),
                    static_cast<SHORT>(top + rows - 1)};
    bool read = ReadConsoleOutputW(active.get(), cells.data(),
                                   COORD{static_cast<SHORT>(s.width_), static_cast<SHORT>(rows)},
                                   COORD{0, 0}, &rect) != 0;
    for (int r = 0; r < rows; ++r) {
      std::u16string chars(static_cast<std::size_t>(s.width_), u' ');
      std::vector<std::uint16_t> attributes(static_cast<std::size_t>(s.width_), 0);
      for (int c = 0; read && c < s.width_; ++c) {
        const CHAR_INFO& cell = cells[static_cast<std::size_t>(r * s.width_ + c)];
        chars[static_cast<std::size_t>(c)] = static_cast<char16_t>(cell.Char.UnicodeChar);
        attributes[static_cast<std::size_t>(c)] = cell.Attributes;
      }
      s.chars_.push_back(std::move(chars));
      s.attributes_.push_back(std::move(attributes));
    }
  }
  last_ = s;
  return s;
}

bool ConsoleSession::WaitUntil(const std::function<bool(const ConsoleScreen&)>& condition,
                               milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
  for (;;) {
    if (condition(Screen())) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

bool ConsoleSession::WaitForText(std::string_view text, milliseconds timeout) {
  return WaitUntil([text](const ConsoleScreen& s) { return s.Contains(text); }, timeout);
}

std::optional<std::uint32_t> ConsoleSession::WaitForExit(milliseconds timeout) {
  if (WaitForSingleObject(process_, static_cast<DWORD>(Scaled(timeout).count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  Screen();
  return code;
}

int ConsoleSession::PendingInput() const {
  DWORD count = 0;
  if (input_ == nullptr || !GetNumberOfConsoleInputEvents(input_, &count)) return 0;
  return static_cast<int>(count);
}

std::optional<std::uint32_t> ConsoleSession::InputMode() const {
  DWORD mode = 0;
  if (input_ == nullptr || !GetConsoleMode(input_, &mode)) return std::nullopt;
  return mode;
}

bool ConsoleSession::SetWindow(const CellRect& window) {
  auto at = [](std::int32_t n) { return static_cast<SHORT>(n - 1); };
  const SMALL_RECT rect{at(window.left), at(window.top), at(window.right), at(window.bottom)};
  const ActiveBuffer active(output_);
  return output_ != nullptr && SetConsoleWindowInfo(active.get(), TRUE, &rect) != 0;
}

bool ConsoleSession::SetBufferSize(int width, int height) {
  const COORD size{static_cast<SHORT>(width), static_cast<SHORT>(height)};
  const ActiveBuffer active(output_);
  return output_ != nullptr && SetConsoleScreenBufferSize(active.get(), size) != 0;
}

}  // namespace fhk::e2e

#include "console/console.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <string>

#include "common/process.h"
#include "common/run_time_error.h"

#include "console/key_reader.h"
#include "console/line_editor.h"
#include "console/screen_writer.h"

namespace fhk {

namespace {

static_assert(LineEditor::kMaxLength == MaxLineLength);

// The buffer a console that can't be queried is taken to have.
constexpr std::int32_t kFallbackWidth = 80;
constexpr std::int32_t kFallbackHeight = 25;

ConsoleDevice* g_device = nullptr;
std::uint8_t g_text_attribute = 0;
CellRect g_window;
KeyReader g_keys;
int g_update_depth = 0;  // open ScreenUpdates

// The standard-input buffer: one edited line and its CR LF.
// g_input[g_input_next, g_input_end) is still unread.
std::array<char, MaxLineLength + 2> g_input{};
std::size_t g_input_next = 0;
std::size_t g_input_end = 0;

ConsoleDevice& Device() {
  assert(g_device != nullptr && "StartConsole must run first");
  return *g_device;
}

// The console's state; a failed query reads as zeros (cursor 1,1) with the
// fallback buffer size.
ScreenInfo QueryOrFallback() {
  ScreenInfo info;
  if (Device().QueryScreen(info)) return info;
  info = ScreenInfo{};
  info.width = kFallbackWidth;
  info.height = kFallbackHeight;
  info.window = CellRect{1, 1, 1, 1};
  info.cursor = CellPos{1, 1};
  info.attributes = 0;
  return info;
}

void PutCursor(CellPos pos) {
  Device().SetCursor(pos);
  if (g_update_depth == 0) Device().Present();
}

}  // namespace

std::uint8_t TextAttribute() { return g_text_attribute; }

CellRect ConsoleWindow() { return g_window; }

void ReleaseConsole() { Device().ReleaseForChild(); }

void ReclaimConsole() { Device().ReclaimAfterChild(); }

void CheckForInterrupt() { Device().CheckForInterrupt(); }

bool ConsoleShowsOutput() {
  ScreenInfo info;
  return Device().QueryScreen(info);
}

void StartConsole(ConsoleDevice& device) {
  g_device = &device;
  ScreenInfo info = QueryOrFallback();
  g_text_attribute = info.attributes;
  g_window = info.window;
  g_keys = KeyReader{};
  g_input_next = g_input_end = 0;
}

void SetWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
  ScreenInfo info = QueryOrFallback();
  // Column and row 0 lie outside every buffer, so a rectangle starting there
  // does not fit either.
  if (left < 1 || top < 1 || left > right || top > bottom || right > info.width ||
      bottom > info.height) {
    return;
  }
  g_window = CellRect{left, top, right, bottom};
  PutCursor({left, top});
}

void SetBackground(std::uint8_t colour) {
  g_text_attribute = static_cast<std::uint8_t>((g_text_attribute & 0x8F) | ((colour & 0x07) << 4));
}

void SetForeground(std::uint8_t colour) {
  g_text_attribute = static_cast<std::uint8_t>((g_text_attribute & 0x70) | (colour & 0x8F));
}

void ClearWindow() {
  const CellRect w = g_window;
  for (std::int32_t row = w.top; row <= w.bottom; ++row) {
    Device().FillRow(row, w.left, w.right, ' ', g_text_attribute);
  }
  PutCursor({w.left, w.top});
}

void Pause(std::uint16_t milliseconds) { Device().Sleep(milliseconds); }

ScreenUpdate::ScreenUpdate() { ++g_update_depth; }

ScreenUpdate::~ScreenUpdate() {
  if (--g_update_depth == 0) Device().Present();
}

namespace {

// Feeds the key reader the events already waiting until it has a code;
// false when they ran out first. A key pressed while the program was busy
// is still waiting and ends the next key wait at once.
bool KeyCodeReady() {
  assert(g_update_depth == 0 && "a key read inside a ScreenUpdate would follow a stale screen");
  InputEvent event;
  while (!g_keys.HasCode() && Device().ReadInput(event)) g_keys.Feed(event);
  return g_keys.HasCode();
}

// Keys that ran out (piped keys, closed input) while the program waits for
// one: none will ever come, so the program ends with status 1 and says why,
// the same way on every device. The closing steps put the user's screen
// back first, so the line stays where the user sees it.
[[noreturn]] void EndForInputEnded() {
  RunClosingSteps();
  std::string line(ProgramName());
  line += ": input ended while waiting for a key";
  line += kStandardLineEnd;
  // Standard error is the only place left to say it; if that fails too, the
  // status still tells.
  (void)WriteStandardError(line.data(), line.size());
  EndProcess(1);
}

void WaitUntilKeyCodeReady() {
  while (!KeyCodeReady()) WaitForConsoleInput();
}

}  // namespace

void WaitForConsoleInput() {
  if (!Device().WaitForInput(-1)) EndForInputEnded();
}

KeyCode ReadKeyCode() {
  WaitUntilKeyCodeReady();
  return g_keys.Take();
}

std::uint8_t ReadKey() {
  WaitUntilKeyCodeReady();
  return g_keys.Deliver();
}

std::optional<KeyCode> TakeWaitingKeyCode() {
  if (!KeyCodeReady()) return std::nullopt;
  return g_keys.Take();
}

std::optional<UserInput> TakeWaitingInput() {
  assert(g_update_depth == 0 && "a key read inside a ScreenUpdate would follow a stale screen");
  InputEvent event;
  while (!g_keys.HasCode() && Device().ReadInput(event)) {
    // A turn of the wheel stands between two keys, never inside one (an
    // Alt+keypad composition goes on after it).
    if (event.kind == InputKind::kMouse && event.mouse.wheel != 0) {
      return UserInput{std::nullopt, event.mouse.wheel};
    }
    g_keys.Feed(event);
  }
  if (!g_keys.HasCode()) return std::nullopt;
  return UserInput{g_keys.Take(), 0};
}

void WriteText(std::string_view text, std::int32_t width) {
  ScreenWriter writer(Device(), g_window, g_text_attribute, QueryOrFallback().cursor);
  writer.PutSpaces(std::int64_t{width} - static_cast<std::int64_t>(text.size()));
  writer.Put(text);
  PutCursor(writer.cursor());
}

void WriteLine(std::string_view text, std::int32_t width) {
  WriteText(text, width);
  WriteText("\r\n", 0);
}

void ReadLine() {
  LineEditor editor;
  while (!editor.complete()) {
    // The echo of one key is one update, however many bytes it has.
    std::string echo = editor.Act(ReadKeyCode());
    if (!echo.empty()) WriteText(echo, 0);
  }
  std::string_view line = editor.line();
  std::copy(line.begin(), line.end(), g_input.begin());
  g_input[line.size()] = '\r';
  g_input[line.size() + 1] = '\n';
  g_input_next = 0;
  g_input_end = line.size() + 2;
}

ByteString ReadAnswer() {
  if (g_input_next == g_input_end) ReadLine();
  auto is_line_end = [](char c) { return c == '\r' || c == '\n'; };
  const char* begin = g_input.data() + g_input_next;
  const char* end = g_input.data() + g_input_end;
  const char* stop = std::find_if(begin, end, is_line_end);
  ByteString answer(std::string_view(begin, static_cast<std::size_t>(stop - begin)));
  // The line end is one LF, or one CR with an LF right after it.
  if (stop != end) {
    bool carriage_return = *stop == '\r';
    ++stop;
    if (carriage_return && stop != end && *stop == '\n') ++stop;
  }
  g_input_next = static_cast<std::size_t>(stop - g_input.data());
  return answer;
}

std::string_view UnreadInput() {
  return {g_input.data() + g_input_next, g_input_end - g_input_next};
}

}  // namespace fhk

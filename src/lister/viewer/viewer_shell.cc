#include "lister/viewer/viewer_shell.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "console/console.h"
#include "encoding/fhk_format.h"
#include "lister/core/frame.h"
#include "lister/core/lister_texts.h"
#include "lister/file/fhk_index.h"
#include "lister/viewer/viewer.h"

namespace fhk {
namespace {

// While the end is being sought, progress is drawn this often, and a
// stream of keys gets a frame as often.
constexpr std::chrono::milliseconds kProgressInterval{100};

// The part of the console's buffer that shows: a terminal's whole buffer, or
// the window of a Windows console, whose buffer may be thousands of rows.
CellRect VisibleWindow(ConsoleDevice& device) {
  ScreenInfo info;
  if (!device.QueryScreen(info)) info = ScreenInfo{};
  return info.window;
}

// The visible window's width and height, as a frame takes them.
std::pair<int, int> WindowSize(ConsoleDevice& device) {
  const CellRect w = VisibleWindow(device);
  return {std::max(w.right - w.left + 1, 0), std::max(w.bottom - w.top + 1, 0)};
}

Frame EmptyFrame(ConsoleDevice& device) {
  const auto [width, height] = WindowSize(device);
  return Frame(width, height, kBodyAttribute);
}

// True when the visible window no longer has the size of the frame last
// shown: the terminal or the console window was resized.
bool WindowResized(ConsoleDevice& device, const Frame& shown) {
  return WindowSize(device) != std::pair{shown.width(), shown.height()};
}

// Puts the frame on the visible window.
void Show(ConsoleDevice& device, const Frame& frame) {
  const CellRect w = VisibleWindow(device);
  for (int row = 1; row <= frame.height(); ++row) {
    for (int column = 1; column <= frame.width(); ++column) {
      const Frame::Cell cell = frame.At(column, row);
      device.PutCell({w.left + column - 1, w.top + row - 1}, cell.byte, cell.attribute);
    }
  }
  // The cursor shows only where a line is typed; otherwise it is hidden and
  // rests in the bottom-right corner, out of the text's way.
  device.ShowCursor(frame.cursor_shown());
  if (frame.cursor_shown()) {
    device.SetCursor({w.left + frame.cursor_column() - 1, w.top + frame.cursor_row() - 1});
  } else {
    device.SetCursor({w.left + frame.width() - 1, w.top + frame.height() - 1});
  }
  device.Present();
}

int ShowError(ConsoleDevice& device, const std::string& name, const ListerError& error,
              const std::function<void()>& suspend) {
  auto draw = [&] {
    Frame frame = EmptyFrame(device);
    frame.Fill(1, 1, frame.width(), ' ', kBarAttribute);
    frame.Text(2, 1, name, kBarAttribute);
    int row = 3;
    for (const std::string& line : ScreenMessage(error)) frame.Text(3, row++, line, kBodyAttribute);
    frame.Fill(frame.height(), 1, frame.width(), ' ', kBarAttribute);
    frame.Text(2, frame.height(), kAnyKeyExits, kBarAttribute);
    Show(device, frame);
    return frame;
  };
  Frame shown = draw();
  for (;;) {
    if (std::optional<KeyCode> key = TakeWaitingKeyCode()) {
      // Ctrl+Z stops the lister here too, as everywhere in the viewer.
      if (ListerKeyFor(*key) != ListerKey::kSuspend) return ExitStatus(error.problem);
      if (suspend) suspend();
      shown = draw();
    } else if (WindowResized(device, shown)) {
      // A wake without a key may be a resize: the message is drawn to fit.
      shown = draw();
    } else {
      WaitForConsoleInput();
    }
  }
}

// Why reading stopped with `status`: a file that changed, or the file's own
// error for a read that failed or came short.
ListerError ReadFailure(ListedFile& file, ReadStatus status) {
  if (status == ReadStatus::kChanged) return {ListerProblem::kChanged, 0, {}};
  ListerError error = file.last_error();
  if (!error) error.problem = ListerProblem::kReadFailed;
  return error;
}

enum class InputOutcome : std::uint8_t {
  kActed,    // the viewer acted on it: its work may go on
  kResumed,  // the process was stopped and goes on
  kEnd,      // the viewer ends
};

// A key or a turn of the wheel, to the viewer; Ctrl+Z to `suspend`.
InputOutcome OnInput(const UserInput& input, ConsoleDevice& device, Viewer& viewer,
                     const std::function<void()>& suspend) {
  if (!input.key) {
    viewer.OnWheel(input.wheel);
    return InputOutcome::kActed;
  }
  if (ListerKeyFor(*input.key) == ListerKey::kSuspend) {
    if (suspend) suspend();
    return InputOutcome::kResumed;
  }
  if (!viewer.OnKey(*input.key)) return InputOutcome::kEnd;
  if (viewer.TakeRepaint()) device.Repaint();
  return InputOutcome::kActed;
}

}  // namespace

ListerError CheckFhkStart(ListedFile& file) {
  if (!file.regular()) return {ListerProblem::kNotRegular, 0, {}};
  if (file.size() == 0) return {ListerProblem::kEmpty, 0, {}};
  std::uint8_t first = 0;
  const ReadStatus read = file.ReadAt(0, &first, 1);
  if (read != ReadStatus::kOk) return ReadFailure(file, read);
  if (first != RunMarker) return {ListerProblem::kBadHeader, 0, {}};
  if (file.size() == 1) return {ListerProblem::kHeaderOnly, 0, {}};
  return {};
}

int RunViewer(ConsoleDevice& device, const std::string& name, ListedFile* file,
              const ListerError& open_error, const ViewerOptions& options,
              const std::function<void()>& suspend) {
  StartConsole(device);
  if (file == nullptr) return ShowError(device, name, open_error, suspend);
  if (ListerError error = CheckFhkStart(*file)) return ShowError(device, name, error, suspend);

  FhkIndex index(*file);
  Viewer viewer(index, name, options);
  device.ReportMouseWheel();
  // The viewer starts no program: keys typed ahead are all its own.
  device.ReadKeysInBulk();
  auto last_drawn = std::chrono::steady_clock::now();
  Frame shown(0, 0, kBodyAttribute);
  // The viewer keeps its place (the top row) at any size; only the body's
  // rows and the bars' width follow the window.
  auto draw = [&] {
    Frame frame = EmptyFrame(device);
    // The views show the file as it was at the open; one that has grown
    // since is not shown as though it had not.
    viewer.SetGrown(file->SizeNow() > file->size());
    viewer.SetSize(frame.width(), frame.height());
    viewer.Draw(frame);
    Show(device, frame);
    shown = std::move(frame);
    last_drawn = std::chrono::steady_clock::now();
  };

  draw();
  bool working = true;
  for (;;) {
    if (viewer.status() != ReadStatus::kOk) {
      return ShowError(device, name, ReadFailure(*file, viewer.status()), suspend);
    }
    // Every key that waits is taken before the next frame: a paste of any
    // length costs a few frames, not one a key. A stream of keys that never
    // stops still gets a frame now and then.
    if (std::optional<UserInput> input = TakeWaitingInput()) {
      const auto frame_due = std::chrono::steady_clock::now() + kProgressInterval;
      do {
        const InputOutcome outcome = OnInput(*input, device, viewer, suspend);
        if (outcome == InputOutcome::kEnd) return 0;
        if (outcome == InputOutcome::kActed) working = true;
      } while (std::chrono::steady_clock::now() < frame_due && (input = TakeWaitingInput()));
      draw();
      continue;
    }
    // No key: a terminal that changed size wakes the wait, and a Windows
    // console's buffer-size event may just have been read (and dropped by
    // the key reader). Either way the window's size tells, and it is looked
    // at before the next wait.
    if (WindowResized(device, shown)) draw();
    if (working) {
      const bool was_busy = viewer.busy();
      const bool was_far = viewer.far();
      working = viewer.Work();
      // The end of the work changes the bars (the decoded size, the place),
      // and so does the end of a jump or a search, and the far screen's
      // place told at last; one under way shows its progress now and then.
      if (!working || (was_far && !viewer.far()) ||
          (was_busy && (!viewer.busy() ||
                        std::chrono::steady_clock::now() - last_drawn >= kProgressInterval))) {
        draw();
      }
      continue;
    }
    WaitForConsoleInput();
  }
}

}  // namespace fhk

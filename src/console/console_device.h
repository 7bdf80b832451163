// ConsoleDevice: what the console layer needs of a console, and nothing more.
//
// Coordinates are 1-based screen-buffer cells (column 1, row 1 is the
// buffer's top-left cell), rectangles inclusive. Cells hold one code page 852
// byte and one PC colour attribute. Output calls may be buffered by the device
// until Present(); the layer calls Present() once at the end of each
// operation that changes the screen, so each update reaches the screen whole.
// Implementations: memory_device.h (an in-memory console for tests),
// terminal_device.h (a POSIX terminal), windows_device.h (a Windows console).
#ifndef FHK_CONSOLE_CONSOLE_DEVICE_H_
#define FHK_CONSOLE_CONSOLE_DEVICE_H_

#include <cstdint>

namespace fhk {

struct CellPos {
  std::int32_t column = 1;
  std::int32_t row = 1;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct CellRect {
  std::int32_t left = 1, top = 1, right = 1, bottom = 1;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// What a console reports about itself, as the Windows screen-buffer info does.
struct ScreenInfo {
  std::int32_t width = 80;  // the whole buffer, in cells
  std::int32_t height = 25;
  CellRect window;  // the part of the buffer that is visible
  CellPos cursor;
  std::uint8_t attributes = 0;
};

// Control-key state flags, with the Windows values.
enum ControlKeyState : std::uint32_t {
  kRightAltPressed = 0x0001,
  kLeftAltPressed = 0x0002,
  kRightCtrlPressed = 0x0004,
  kLeftCtrlPressed = 0x0008,
  kShiftPressed = 0x0010,
  kEnhancedKey = 0x0100,
};

// One key event, shaped like the Windows KEY_EVENT_RECORD.
struct KeyEvent {
  bool key_down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;  // low byte: PC scan code
  std::uint8_t character = 0;   // code page 852 byte, 0 for none
  std::uint32_t control_state = 0;
  std::uint16_t repeat_count = 1;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// How a console's buffer meets a window (a terminal) that changes size.
enum class BufferSizing : std::uint8_t {
  // The buffer keeps its size for the whole run, as a Windows console's
  // buffer does whatever its window does; the window shows what fits.
  kFixed,
  // The buffer takes the window's size at each resize, with every cell to
  // be drawn anew, and a wait for input returns so that the program can
  // draw again at the new size (a full-screen viewer).
  kFollowWindow,
};

// One mouse event, as much of the Windows MOUSE_EVENT_RECORD as the program
// uses: the wheel.
struct MouseEvent {
  // Notches the wheel turned: positive away from the user (up), negative
  // toward the user (down); 0 for every other mouse event.
  std::int16_t wheel = 0;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

enum class InputKind : std::uint8_t { kKey, kMouse, kFocus, kMenu, kBufferSize };

struct InputEvent {
  InputKind kind = InputKind::kKey;
  KeyEvent key;      // meaningful for kKey only
  MouseEvent mouse;  // meaningful for kMouse only
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // False when the console can't be queried (output is not a console).
  virtual bool QueryScreen(ScreenInfo& info) = 0;
  virtual void SetCursor(CellPos pos) = 0;
  // Shows or hides the cursor (shown until told otherwise); given back as
  // the user had it on every way out.
  virtual void ShowCursor(bool shown) { (void)shown; }
  // Cells [left, right] of `row` get `byte` and `attribute`.
  virtual void FillRow(std::int32_t row, std::int32_t left, std::int32_t right, std::uint8_t byte,
                       std::uint8_t attribute) = 0;
  virtual void PutCell(CellPos pos, std::uint8_t byte, std::uint8_t attribute) = 0;
  // Rows top+1..bottom of `rect` move up one row within its columns; its
  // bottom row becomes spaces in `fill_attribute`. Nothing outside moves.
  virtual void ScrollUp(CellRect rect, std::uint8_t fill_attribute) = 0;
  // Sends everything buffered since the last Present() as one update.
  virtual void Present() = 0;

  // Takes the next waiting input event without blocking; false when none.
  virtual bool ReadInput(InputEvent& event) = 0;
  // Blocks until input may be waiting or `timeout_ms` (-1: none) has passed.
  // Uses no CPU while it waits. False when the input has ended for good:
  // nothing is waiting and no key will ever come (piped keys that ran out).
  [[nodiscard]] virtual bool WaitForInput(int timeout_ms) = 0;
  // Sleeps `milliseconds`, keeping the console alive (e.g. redrawing after
  // a resize) but reading no key.
  virtual void Sleep(int milliseconds) = 0;

  // The screen may show anything (something else wrote to the terminal):
  // the next Present() sends every cell again. A Windows console keeps its
  // own cells and needs nothing.
  virtual void Repaint() {}

  // Hands the console to another program in the user's own mode, and takes
  // it back afterwards: the other program may have drawn anything on the
  // user's screen, and the program's own shows again as it was.
  virtual void ReleaseForChild() {}
  // Looks at keyboard input that is already waiting, without blocking, while
  // the program is busy: an interrupt key typed meanwhile ends the process
  // at once; every other key stays queued for the next read.
  virtual void CheckForInterrupt() {}
  virtual void ReclaimAfterChild() {}
  // From now on the console reports turns of the mouse wheel (kMouse
  // events) where it can, leaving the rest of the mouse to the user (the
  // terminal's own selection); undone on every way out and around another
  // program.
  virtual void ReportMouseWheel() {}
  // From now on no program started meanwhile takes the keyboard's keys (a
  // full-screen viewer that starts none): the device may read what the
  // keyboard has sent in large pieces, so that a paste of any length is
  // taken at once. Until then keys typed ahead stay in the system's queue.
  virtual void ReadKeysInBulk() {}
};

}  // namespace fhk

#endif  // FHK_CONSOLE_CONSOLE_DEVICE_H_

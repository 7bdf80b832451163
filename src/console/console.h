// The console layer: colour attribute, window, cursor, the text writer, the
// key reader, the line editor behind standard input, and pauses.
//
// Written once against ConsoleDevice; it does no terminal I/O of its own.
// Its state (TextAttribute, ConsoleWindow, the key reader's pending code and
// Alt composition, the standard-input buffer) lives for the whole run and is
// set up by StartConsole. The layer reports no errors: a console that can't
// be queried reads as an 80x25 buffer with attribute 0, the cursor at 1,1 and
// (at start) a one-cell window at 1,1. Each operation that changes the screen
// ends with one device Present().
#ifndef FHK_CONSOLE_CONSOLE_H_
#define FHK_CONSOLE_CONSOLE_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/byte_string.h"
#include "console/console_device.h"
#include "console/key_reader.h"

namespace fhk {

constexpr int MaxLineLength = 254;

// The colour attribute the layer writes with, and its active rectangle
// (1-based buffer cells): set by StartConsole, SetWindow and the colours.
std::uint8_t TextAttribute();
CellRect ConsoleWindow();

// Binds the layer to `device` (which must outlive the run) and reads the
// console's attribute and visible window. Resets every piece of layer state.
void StartConsole(ConsoleDevice& device);

// Ignored unless 1 <= left <= right <= buffer width and 1 <= top <= bottom <=
// buffer height (the size read afresh); on success the cursor goes to left, top.
void SetWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom);
// Bits 4-6 of TextAttribute() := bits 0-2 of colour.
void SetBackground(std::uint8_t colour);
// Bits 0-3 and 7 of TextAttribute() := the same bits of colour.
void SetForeground(std::uint8_t colour);
// The window's cells become spaces in TextAttribute(); the cursor goes to its
// top-left cell.
void ClearWindow();
// Sleeps through the device; reads no key.
void Pause(std::uint16_t milliseconds);

// One key code, whole: ordinary or extended. Blocks in the device until a
// key comes. (After ReadKey gave the 0 of an extended key, its code is what
// waits, as an ordinary one.)
KeyCode ReadKeyCode();
// One key code a byte at a time: ordinary codes as they are; an extended key
// gives 0 and then its own code on the next call. Blocks as ReadKeyCode.
std::uint8_t ReadKey();
// The key code already waiting in the console's input, without blocking.
// Other input waiting before it (a new buffer size) is taken and dropped.
std::optional<KeyCode> TakeWaitingKeyCode();
// What the user did: a key, or a turn of the mouse wheel (notches, positive
// away from the user) where the device reports it (ReportMouseWheel).
struct UserInput {
  std::optional<KeyCode> key;  // nothing for a turn of the wheel
  int wheel = 0;
  friend bool operator==(const UserInput&, const UserInput&) = default;
};
// The key code or turn of the wheel already waiting, in the order they came,
// without blocking. Other input waiting before it is taken and dropped, as
// for TakeWaitingKeyCode (which drops the wheel's turns too).
std::optional<UserInput> TakeWaitingInput();
// Blocks until the console may have input (a key, or a wake such as a new
// window size) and takes none of it: a caller that looks at the window
// between TakeWaitingKeyCode and this wait misses no change of size.
// Every key wait ends the program (status 1, a line on standard error) once
// the input has ended for good: no key will ever come.
void WaitForConsoleInput();

// Writes `text` at the console's cursor, after width - length spaces when
// width is longer than the text; the cursor is left where the output ends.
void WriteText(std::string_view text, std::int32_t width);
// WriteText, then the line break CR LF.
void WriteLine(std::string_view text, std::int32_t width);

// The line editor: fills the standard-input buffer with one edited line of at
// most MaxLineLength bytes followed by CR LF.
void ReadLine();

// Reads one answer from standard input: the bytes up to the first CR or LF
// (running ReadLine when no unread byte is left), skipping that line end.
ByteString ReadAnswer();

// The standard-input buffer's bytes not read yet.
std::string_view UnreadInput();

// Around another program that shares the console: hands the console over in
// the user's own mode, and takes it back afterwards, when the screen may
// hold anything.
void ReleaseConsole();
void ReclaimConsole();

// While the program is busy (encoding): ends it at once when an interrupt
// key (Ctrl+C) is waiting in the console's input. Keys stay queued.
void CheckForInterrupt();

// True when the console shows what is written (output reaches a console).
bool ConsoleShowsOutput();

// While one of these lives, the layer's operations leave their output with
// the device and the outermost one presents it all as one update when it
// ends. No key may be read meanwhile: the screen would not be up to date.
class ScreenUpdate {
 public:
  ScreenUpdate();
  ~ScreenUpdate();
  ScreenUpdate(const ScreenUpdate&) = delete;
  ScreenUpdate& operator=(const ScreenUpdate&) = delete;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_CONSOLE_H_

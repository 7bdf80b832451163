// The console of the process: the platform's device (on POSIX the terminal,
// on Windows the console) drawing on standard output, with its keys from
// where the options say. Both programs open theirs here, once, at start-up;
// it stays alive until the process ends (or the caller drops it, which
// gives the terminal back). One implementation per platform:
// terminal/standard_console_posix.cc, windows_console/standard_console_windows.cc.
#ifndef FHK_CONSOLE_STANDARD_CONSOLE_H_
#define FHK_CONSOLE_STANDARD_CONSOLE_H_

#include <cstdint>
#include <memory>

#include "console/console_device.h"

namespace fhk {

// Where the device reads its keys.
enum class KeySource : std::uint8_t {
  // Standard input: a terminal (a console), or a pipe or file of the bytes
  // a terminal sends, read as typed keys (fhk).
  kStandardInput,
  // The terminal the process belongs to (/dev/tty; CONIN$), whatever
  // standard input is: it may be the data, the null device (as xargs
  // leaves it) or a file (the lister). Standard input where that terminal
  // can't be opened.
  kOwnTerminal,
};

struct ConsoleOptions {
  KeySource keys = KeySource::kStandardInput;
  // Whether the buffer keeps its start-up size (fhk) or follows a
  // terminal's resizes (the lister); on a Windows console the latter draws
  // on a screen buffer of its own, which reports a resize as an
  // InputKind::kBufferSize event.
  BufferSizing sizing = BufferSizing::kFixed;
  // True: no device at all unless standard output is a terminal (a
  // console) and the keys come from one; the caller does without a screen
  // (the lister decodes to standard output). False: a device whatever the
  // handles are; it draws nothing where standard output is no terminal.
  bool needs_terminal = false;
};

// Nothing only where `options.needs_terminal` finds no terminal.
std::unique_ptr<ConsoleDevice> OpenStandardConsole(const ConsoleOptions& options = {});

}  // namespace fhk

#endif  // FHK_CONSOLE_STANDARD_CONSOLE_H_

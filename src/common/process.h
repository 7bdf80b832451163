// The process on this platform: its start-up, its standard output for the
// fatal report, and its immediate end.
//
// StartProcess() runs first thing in main, before anything is shown or
// opened. The output and the end are async-signal-safe: the fault handler's
// report and end use them. One implementation per platform
// (process_posix.cc, process_windows.cc) behind the neutral process.cc.
#ifndef FHK_COMMON_PROCESS_H_
#define FHK_COMMON_PROCESS_H_

#include <cstddef>
#include <string_view>

namespace fhk {

// Makes the process fit to run: standard handles usable, the system charset
// read, the fault handler installed, failed writes reported as errors rather
// than ending the process. `name` is the program's own ("fhk",
// "Vendrako.exe"), for the lines it leaves on standard error; it must live
// as long as the process.
void StartProcess(std::string_view name);
// The platform's part of StartProcess.
void StartPlatformProcess();
// The name StartProcess was given.
std::string_view ProgramName();
// True when the process started without a standard output (closed, as by
// the shell's `>&-`). StartPlatformProcess then gives it the null device,
// so that nothing else takes its place, and a program for which output is
// its work can still tell that it has nowhere to go.
bool StandardOutputClosedAtStart();

// Hands `size` bytes to the standard output handle at once, whole; false
// when it refuses them.
bool WriteStandardOutput(const char* data, std::size_t size);
// The same for the standard error handle.
bool WriteStandardError(const char* data, std::size_t size);
// How a line of text ends on the standard streams: LF on POSIX, CR LF on
// Windows.
extern const std::string_view kStandardLineEnd;
// Writes `utf8` and a line end to standard error in the form its reader
// reads: on POSIX in the locale's charset (its UTF-8 bytes where that lacks
// a letter); on a Windows console as wide characters, and redirected there
// in the bytes of the console's output code page. False when refused.
bool WriteStandardErrorLine(std::string_view utf8);

// Ends the process with `status` at once: no exit handlers, no flushing.
[[noreturn]] void ExitProcessNow(int status);

}  // namespace fhk

#endif  // FHK_COMMON_PROCESS_H_

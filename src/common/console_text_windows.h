// Lines for a standard handle that a console may show: the lines the
// programs write about names and the system's reasons, UTF-8 in.
//
// On a console they go as wide characters (WriteConsoleW), so every letter
// shows whatever the console's code page; redirected, as the bytes of the
// console's output code page (the ANSI code page where there is no console),
// which is how the console shows the file again (`type`); a letter that code
// page lacks becomes '?'. Without memory for the conversion the bytes go out
// as they are: this is also the way the out-of-memory line takes.
#ifndef FHK_COMMON_CONSOLE_TEXT_WINDOWS_H_
#define FHK_COMMON_CONSOLE_TEXT_WINDOWS_H_

#include <string_view>

namespace fhk {

// `handle` is a HANDLE; false when it takes the text only in part or not at
// all.
bool WriteTextToHandle(void* handle, std::string_view utf8);

}  // namespace fhk

#endif  // FHK_COMMON_CONSOLE_TEXT_WINDOWS_H_

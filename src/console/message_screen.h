// The program's two screen operations over the console layer.
//
// ShowMessageScreen sets the 80x25 window and black on light grey, waits
// (a key when units <= 0, else units x 100 ms), clears the window and writes
// the text centred on its first row, then a line break. WaitForKey takes one
// key code and discards it.
#ifndef FHK_CONSOLE_MESSAGE_SCREEN_H_
#define FHK_CONSOLE_MESSAGE_SCREEN_H_

#include <cstdint>

#include "common/byte_string.h"

namespace fhk {

void ShowMessageScreen(const ByteString& text, std::int32_t units);
void WaitForKey();

}  // namespace fhk

#endif  // FHK_CONSOLE_MESSAGE_SCREEN_H_

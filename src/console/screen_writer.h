// ScreenWriter: the console writer's cursor, wrap and scroll rules.
//
// Puts bytes one at a time into the cells of a device inside a window, with
// the writer's control bytes (bell, backspace, line feed, carriage return),
// wrapping at the window's right edge and scrolling the window (only the
// window) when the cursor passes its bottom row. It neither reads nor places
// the device's cursor and never calls Present(); its caller does both.
#ifndef FHK_CONSOLE_SCREEN_WRITER_H_
#define FHK_CONSOLE_SCREEN_WRITER_H_

#include <cstdint>
#include <string_view>

#include "console/console_device.h"

namespace fhk {

class ScreenWriter {
 public:
  // `device` must outlive the writer; `cursor` is where writing starts.
  ScreenWriter(ConsoleDevice& device, CellRect window, std::uint8_t attribute, CellPos cursor)
      : device_(device), window_(window), attribute_(attribute), cursor_(cursor) {}

  void Put(std::uint8_t byte);
  void Put(std::string_view bytes);
  void PutSpaces(std::int64_t count);

  CellPos cursor() const { return cursor_; }

 private:
  void Settle();  // wraps past the right edge, scrolls past the bottom row

  ConsoleDevice& device_;
  const CellRect window_;
  const std::uint8_t attribute_;
  CellPos cursor_;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_SCREEN_WRITER_H_

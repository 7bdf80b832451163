#include "console/message_screen.h"

#include "console/console.h"

namespace fhk {

void ShowMessageScreen(const ByteString& text, std::int32_t units) {
  const ByteString message = text;
  SetWindow(1, 1, 80, 25);
  // Background 15 keeps only its low three bits: light grey, not white.
  SetBackground(15);
  SetForeground(0);
  // The previous screen stays until the wait is over.
  if (units <= 0) {
    WaitForKey();
  } else {
    // The length goes over as the low 16 bits of the product (exact for
    // 1..655); unsigned arithmetic keeps a huge count from overflowing.
    Pause(static_cast<std::uint16_t>(static_cast<std::uint32_t>(units) * 100u));
  }
  // The cleared window and its text reach the screen as one update, so the
  // blank screen never flashes between them.
  ScreenUpdate update;
  ClearWindow();
  const auto length = static_cast<std::int32_t>(message.size());
  // A width of L div 2 + 40 centres the text in 80 columns.
  WriteText(message, length / 2 + 40);
  WriteText("\r\n", 0);
}

void WaitForKey() { (void)ReadKey(); }

}  // namespace fhk

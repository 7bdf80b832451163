// The escape sequences the terminal device sends, in one place.
//
// Only ECMA-48/VT100 sequences that every terminal emulator in use knows.
// Nothing is ever queried from the terminal, so no reply has to be parsed.
// Cursor placement (CUP, ESC [ row ; column H) and colours (SGR,
// ESC [ fg ; bg m) are built where they are used.
#ifndef FHK_CONSOLE_TERMINAL_SEQUENCES_H_
#define FHK_CONSOLE_TERMINAL_SEQUENCES_H_

#include <string_view>

namespace fhk::sequences {

constexpr std::string_view kHideCursor = "\x1b[?25l";  // DECTCEM off
constexpr std::string_view kShowCursor = "\x1b[?25h";  // DECTCEM on
// With auto-wrap off, writing the last column leaves the cursor there
// instead of wrapping (and scrolling, at the bottom-right cell).
constexpr std::string_view kAutoWrapOff = "\x1b[?7l";  // DECAWM off
constexpr std::string_view kAutoWrapOn = "\x1b[?7h";   // DECAWM on
// The terminal's own colours and no other rendition.
constexpr std::string_view kResetColours = "\x1b[0m";  // SGR 0
// IND moves the cursor down; on the scroll region's bottom row it scrolls
// the region up. Unlike LF it is never turned into CR LF by the tty driver.
constexpr std::string_view kIndex = "\x1b" "D";
// DECSTBM without parameters: the whole screen scrolls again. It also moves
// the cursor home, so it is wrapped in save/restore where that matters.
constexpr std::string_view kWholeScrollRegion = "\x1b[r";
constexpr std::string_view kSaveCursor = "\x1b" "7";     // DECSC
constexpr std::string_view kRestoreCursor = "\x1b" "8";  // DECRC

}  // namespace fhk::sequences

#endif  // FHK_CONSOLE_TERMINAL_SEQUENCES_H_

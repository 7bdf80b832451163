// The escape sequences the terminal device sends, in one place.
//
// For the screen, ECMA-48/VT100 sequences that every terminal emulator in
// use knows, and two of xterm's that terminals without them ignore: the
// alternate screen and the cursor colour. The keyboard's queries and
// protocols are sent only where the terminal type allows, and their replies
// are parsed by the key decoder. Cursor placement (CUP, ESC [ row ; column H)
// and colours (SGR, ESC [ fg ; bg m) are built where they are used.
#ifndef FHK_TERMINAL_PROTOCOL_TERMINAL_SEQUENCES_H_
#define FHK_TERMINAL_PROTOCOL_TERMINAL_SEQUENCES_H_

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
// ED 2: every cell blank in the colours in force (sent after SGR 0); the
// cursor stays where it is.
constexpr std::string_view kEraseScreen = "\x1b[2J";
// IND moves the cursor down; on the scroll region's bottom row it scrolls
// the region up. Unlike LF it is never turned into CR LF by the tty driver.
constexpr std::string_view kIndex =
    "\x1b"
    "D";
// DECSTBM without parameters: the whole screen scrolls again. It also moves
// the cursor home, so it is wrapped in save/restore where that matters.
constexpr std::string_view kWholeScrollRegion = "\x1b[r";
constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";  // DECSC
constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";  // DECRC
// xterm's alternate screen with the cursor saved on entry and restored on
// leaving (mode 1049): the user's lines stay untouched below it. Entering
// clears the alternate screen.
constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
// OSC 12 sets the cursor's colour (and with "?" asks for it: the answer is
// OSC 12 ; colour), OSC 112 gives back the terminal's own, where the
// terminal knows it. Black stands out on the light grey panel whatever the
// colour profile; BEL ends the string, which more terminals accept than ST.
constexpr std::string_view kCursorColourPrefix = "\x1b]12;";
constexpr std::string_view kCursorColour = "\x1b]12;#000000\x07";
constexpr std::string_view kCursorColourQuery = "\x1b]12;?\x07";
constexpr std::string_view kResetCursorColour = "\x1b]112\x07";

// xterm's mouse reports (clicks, drags, every motion) and their SGR form,
// off: what a viewer may have asked for and not undone.
constexpr std::string_view kMouseReportsOff = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l";
// Modes a full-screen program commonly turns on and this program does not
// at start, off again, for what another program may have left on: the
// cursor keys in their normal form (DECCKM off: with it on, a shell's arrow
// keys arrive as ESC O A), the keypad numeric (DECKPNM; where this program
// wants the application keypad, it turns it on again after these and off
// on its way out), bracketed paste (mode
// 2004: a paste into the shell framed by CSI 200~ and CSI 201~), focus
// reports (mode 1004: CSI I and CSI O typed into the shell), origin mode
// (DECOM: cursor placement relative to a scroll region, which would put
// this program's frames and the cursor below them in the wrong place) and
// insert mode (IRM: every character drawn would push the rest of its row
// right). All are harmless where already off.
constexpr std::string_view kOtherProgramModesOff =
    "\x1b[?1l"
    "\x1b>"
    "\x1b[?2004l\x1b[?1004l\x1b[?6l\x1b[4l";
// The viewer's: button reports (mode 1000: presses and releases, the
// wheel's turns among them as buttons 4 and 5, but no moves) in the SGR
// form (mode 1006: decimal numbers, no limit of 223 columns, CSI < ... M).
// Terminals leave selecting text with Shift held to the user while these
// are on.
constexpr std::string_view kMouseButtonReportsOn = "\x1b[?1000h\x1b[?1006h";

// The keyboard: queries sent once at start-up, and the protocols turned on
// while the program owns the terminal (and off on every way out).
// The kitty keyboard protocol's flags query; a terminal that has the
// protocol answers CSI ? flags u.
constexpr std::string_view kKeyboardFlagsQuery = "\x1b[?u";
// xterm's XTQMODKEYS for modifyOtherKeys; the answer is CSI > 4 ; level m.
constexpr std::string_view kModifyOtherKeysQuery = "\x1b[?4m";
// DA1, which every terminal answers, and after the queries before it: its
// answer means no other answer is coming.
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// Pushes the kitty flags 1 (disambiguate escape codes: Esc, Alt and Ctrl
// keys as CSI u), 2 (report presses, repeats and releases), 8 (report all
// keys as escape codes: keypad keys and modifier keys too) and 16 (with the
// text each key types): 27. Popped again with CSI < u, which restores
// whatever was pushed before.
constexpr std::string_view kPushKeyboardFlags = "\x1b[>27u";
constexpr std::string_view kPopKeyboardFlags = "\x1b[<u";
// Pops as many entries as any terminal keeps (a pop past the last one
// leaves the stack empty and every flag off).
constexpr std::string_view kPopAllKeyboardFlags = "\x1b[<99u";
// xterm's modifyOtherKeys level 2: Ctrl+Enter, Ctrl+Tab, Alt+letter and the
// like as CSI 27 ; m ; code ~. Without a level it is reset to the
// terminal's own setting.
constexpr std::string_view kModifyOtherKeysOn = "\x1b[>4;2m";
// The keypad in application mode (DECKPAM): keypad Enter as ESC O M, where
// a terminal would otherwise send it as a line feed (alacritty 0.11), which
// is Ctrl+Enter; DECKPNM gives the keypad back in its numeric mode.
constexpr std::string_view kApplicationKeypad =
    "\x1b"
    "=";
constexpr std::string_view kNormalKeypad =
    "\x1b"
    ">";
constexpr std::string_view kModifyOtherKeysOff = "\x1b[>4m";

}  // namespace fhk::sequences

#endif  // FHK_TERMINAL_PROTOCOL_TERMINAL_SEQUENCES_H_

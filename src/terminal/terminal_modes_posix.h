// Terminal modes: raw keyboard mode and the program's screen (the alternate
// screen with a cursor colour of its own), and the terminal put back as the
// user had it on every way out (normal end, fatal report, fault, a stop from
// outside, and every signal whose default action ends the process, which
// then ends it that way) and around another program, and again raw after a
// SIGCONT.
//
// Process-wide, as signal handlers are: one terminal at a time, entered by
// the terminal device and left by its destructor. Restoring is idempotent
// and async-signal-safe (tcsetattr first, then prebuilt bytes written
// without waiting long for a terminal that reads nothing); it is a closing
// step, so the closing sequence and the fault handler run it too. Signal
// handlers never draw: a resize or a continue only sets a flag and wakes
// the device's poll through a self-pipe.
#ifndef FHK_TERMINAL_TERMINAL_MODES_POSIX_H_
#define FHK_TERMINAL_TERMINAL_MODES_POSIX_H_

#include <string>
#include <string_view>

namespace fhk {

// `in_fd`'s settings are changed when it is a terminal (`in_tty`); the
// restoring sequences go to `out_fd` when it is one (`out_tty`). Installs
// the signal handlers, except for ending signals the process ignores or
// handles otherwise at this point.
void EnterTerminalModes(int in_fd, bool in_tty, int out_fd, bool out_tty);
// Restores the terminal and the previous signal handling.
void LeaveTerminalModes();

// The user's own mode while another program has the terminal, and raw again
// afterwards. From then on, the program's screen is entered and the terminal
// restored only after undoing whatever the other program may have left on
// (its alternate screen, its keyboard protocol, mouse reports): it may have
// been killed before its own restore.
void SuspendTerminalModes();
void ResumeTerminalModes();

// Puts the terminal back as the user had it (async-signal-safe, idempotent).
// Leaving the program's screen comes first; bytes the terminal has no room
// for within a moment are dropped.
void RestoreTerminal();

// Appends the bytes that show the program's screen to `frame` (nothing when
// the screen is not a terminal), which the caller then writes; the next
// restore leaves it again.
void EnterProgramScreen(std::string& frame);
// True from EnterProgramScreen until the next restore.
bool ProgramScreenShown();
// The program's screen covers the terminal's top `rows` rows. Where the
// alternate screen is not in effect (GNU screen without `altscreen on`),
// the restore leaves the cursor at the start of the line below them.
void SetShownRows(int rows);

// The cursor's colour while the program's screen shows, set only where it
// can be given back: `reported` is the colour the terminal reported (OSC 12's
// form), given back as it was; without one, the terminal's own colour comes
// back by its reset control where `reset_known`; else the colour is never set.
void ChooseCursorColour(std::string_view reported, bool reset_known);
// Appends the bytes that set the cursor's colour to `frame` (nothing when it
// is set already, may not be set, or the program's screen does not show);
// the next restore gives the colour back.
void EnterCursorColour(std::string& frame);

// The keyboard protocol asked of the terminal while the program owns it.
enum class KeyboardProtocol { kLegacy, kModifyOtherKeys, kKitty };
// Chooses the protocol that EnterKeyboardProtocol turns on.
void ChooseKeyboardProtocol(KeyboardProtocol protocol);
// Chooses the application keypad (DECKPAM) to go with the protocol: for a
// terminal that tells keypad Enter apart only that way.
void ChooseApplicationKeypad(bool wanted);
// Appends the bytes that turn the chosen protocol (and keypad) on to
// `frame` (nothing when it is on already or the screen is not a terminal),
// which the caller then writes; the next restore turns it off again first
// of all.
void EnterKeyboardProtocol(std::string& frame);
// The protocol in force now (kLegacy when none is on).
KeyboardProtocol KeyboardProtocolInForce();

// Appends the bytes that turn the mouse's button reports on (the wheel's
// turns among them) to `frame` (nothing when they are on already or the
// screen is not a terminal), which the caller then writes; the next restore
// turns them off first of all.
void EnterMouseReports(std::string& frame);

// The read end of the self-pipe that a resize or a continue writes to
// (-1 when no terminal is bound). Non-blocking.
int TerminalWakeFd();
// True once after each resize or continue: the size must be read again and
// the screen drawn again.
bool TakeRedrawRequest();

// Ends the process the way signal `sig` would with its default action,
// after restoring the terminal: no fatal report, no closing sequence.
[[noreturn]] void DieBySignal(int sig);

}  // namespace fhk

#endif  // FHK_TERMINAL_TERMINAL_MODES_POSIX_H_

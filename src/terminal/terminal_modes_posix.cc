#include "terminal/terminal_modes_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/ending_signals_posix.h"
#include "common/run_time_error.h"
#include "common/write_fully_posix.h"
#include "terminal_protocol/terminal_sequences.h"

namespace fhk {
namespace {

// Everything the signal handlers touch: plain data, set up before the
// handlers are installed and only read by them.
struct ModeState {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t raw_wanted = 0;  // raw unless another program has the terminal
  volatile sig_atomic_t redraw = 0;
  // The alternate screen is in force: the next restore leaves it, before
  // it writes anything else.
  volatile sig_atomic_t program_screen = 0;
  // The cursor's colour is set only where it can be given back: these
  // bytes give it back (none: it is never set). Whether it is set now.
  char colour_back[80] = {};
  volatile sig_atomic_t colour_back_size = 0;
  volatile sig_atomic_t colour_on = 0;
  // The way to the start of the line below the program's screen: the
  // cursor placed on its last row's start, then CR LF (scrolling the
  // terminal where that row is its last).
  char below_screen[24] = {};
  volatile sig_atomic_t below_screen_size = 0;
  // The keyboard protocol chosen, and whether it is on now: the next
  // restore turns it off before anything else.
  volatile sig_atomic_t keyboard_protocol = 0;  // a KeyboardProtocol
  volatile sig_atomic_t keyboard_on = 0;
  // The application keypad is chosen, and on now (it goes with the
  // keyboard protocol).
  volatile sig_atomic_t keypad_wanted = 0;
  volatile sig_atomic_t keypad_on = 0;
  // Another program has had the terminal: whatever it left on (its screen,
  // its keyboard protocol, mouse reports) is undone along with this
  // program's own state, from then on.
  volatile sig_atomic_t other_program = 0;
  // Mouse reports are on: the next restore turns them off first.
  volatile sig_atomic_t mouse_on = 0;
  int in_fd = -1;   // -1: the keyboard is not a terminal
  int out_fd = -1;  // -1: the screen is not a terminal
  // The screen's terminal once more, non-blocking: restoring must never wait
  // for a terminal that reads no more output.
  int restore_fd = -1;
  int wake_read = -1;
  int wake_write = -1;
  termios original{};
  termios raw{};
};
ModeState g_state;

// For every ending signal (IsEndingSignal) the terminal is restored, then
// the signal's default action runs.
enum class Role { kNone, kEnding, kStop, kContinue, kResize };

Role RoleOf(int sig) {
  switch (sig) {
    case SIGTSTP:
      return Role::kStop;
    case SIGCONT:
      return Role::kContinue;
    case SIGWINCH:
      return Role::kResize;
    default:
      break;
  }
  return IsEndingSignal(sig) ? Role::kEnding : Role::kNone;
}

struct sigaction g_previous[NSIG];
bool g_installed[NSIG] = {};
// Every signal the handlers take, masked while any of them runs.
sigset_t g_handled;

void SetTermios(const termios& t) {
  if (g_state.in_fd < 0) return;
  // TCSANOW: waiting keys are kept (nothing typed ahead is lost), and a
  // terminal that can't take output never blocks the change.
  while (tcsetattr(g_state.in_fd, TCSANOW, &t) != 0 && errno == EINTR) {
  }
}

void Wake() {
  g_state.redraw = 1;
  if (g_state.wake_write >= 0) {
    char byte = 1;
    // A full pipe already holds a wake-up; nothing else can fail here.
    (void)!write(g_state.wake_write, &byte, 1);
  }
}

void ApplyRawIfWanted() {
  if (g_state.active && g_state.raw_wanted) SetTermios(g_state.raw);
}

// How long a restore waits at most for a terminal that has no room for its
// bytes: a terminal that reads at all drains far quicker, and one that is
// stuck must not keep an ending signal from ending the program.
constexpr int kRestoreWaitMs = 200;

// Writes what the terminal takes within kRestoreWaitMs and drops the rest.
void WriteWithoutBlocking(const char* data, std::size_t size) {
  int fd = g_state.restore_fd;
  int flags = -1;
  if (fd < 0) {
    // No second description of the terminal: this one is made non-blocking
    // for the moment, which every other holder briefly sees too.
    fd = g_state.out_fd;
    flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  }
  // A terminal that is gone or stuck can't be helped; the settings are back.
  (void)WriteFully(fd, data, size, kRestoreWaitMs);
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

// The bytes that turn a keyboard protocol off.
std::string_view KeyboardOffBytes(int protocol) {
  switch (static_cast<KeyboardProtocol>(protocol)) {
    case KeyboardProtocol::kKitty:
      return sequences::kPopKeyboardFlags;
    case KeyboardProtocol::kModifyOtherKeys:
      return sequences::kModifyOtherKeysOff;
    case KeyboardProtocol::kLegacy:
      break;
  }
  return {};
}

// Appends the bytes that undo what another program may have left on, ending
// on the alternate screen (entered here unless this program shows its own
// screen there already: entering it again would save the cursor of the
// alternate screen over the user's in terminals that keep one). A program
// killed before its own restore leaves its screen shown and its keyboard
// protocol on: the same protocol as this program's, on the same terminal.
// The kitty protocol's flags belong to the screen they were pushed on, so
// they are popped on the alternate screen, all of them: nothing else draws
// there now. modifyOtherKeys is one setting for the whole terminal: it is
// reset unless `own_protocol_follows` (this program's own turning on or off
// comes with these bytes anyway). Mouse reports go off whether they were on
// or not, and so do the modes this program never sets (the keypad's
// application mode among them: this program's own, where it wants it, comes
// on again with its keyboard protocol).
template <typename Append>
void AppendOtherProgramUndo(Append&& append, bool own_protocol_follows) {
  if (!g_state.program_screen) append(sequences::kEnterAlternateScreen);
  switch (static_cast<KeyboardProtocol>(g_state.keyboard_protocol)) {
    case KeyboardProtocol::kKitty:
      append(sequences::kPopAllKeyboardFlags);
      break;
    case KeyboardProtocol::kModifyOtherKeys:
      if (!own_protocol_follows) append(sequences::kModifyOtherKeysOff);
      break;
    case KeyboardProtocol::kLegacy:
      break;
  }
  append(sequences::kMouseReportsOff);
  append(sequences::kOtherProgramModesOff);
}

// Puts the terminal back as the user had it. The settings come first: they
// never wait for output, so even a terminal that reads nothing more gets
// its line editing and echo back.
void RestoreNow(bool wait_for_terminal) {
  SetTermios(g_state.original);
  if (g_state.out_fd < 0) return;
  // The restore bytes, built on the stack from prebuilt parts (no
  // allocation: this runs in signal handlers).
  char bytes[352];
  std::size_t n = 0;
  auto append = [&bytes, &n](std::string_view part) {
    assert(n + part.size() <= sizeof bytes);
    for (char c : part) bytes[n++] = c;
  };
  if (g_state.mouse_on) {
    // Before all: a wheel turned from now on is the shell's or the
    // terminal's own (its scrollback), not a report typed into the shell.
    g_state.mouse_on = 0;
    append(sequences::kMouseReportsOff);
  }
  const bool own_protocol_on = g_state.keyboard_on != 0;
  if (own_protocol_on) {
    // First of all: the keys typed from now on are for the shell or another
    // program, in the forms they know. The kitty protocol's flags belong to
    // the screen they were pushed on, so this comes before leaving it.
    g_state.keyboard_on = 0;
    append(KeyboardOffBytes(g_state.keyboard_protocol));
  }
  if (g_state.keypad_on) {
    g_state.keypad_on = 0;
    append(sequences::kNormalKeypad);
  }
  if (g_state.other_program) {
    // What another program left: undone on the alternate screen, which is
    // then left below like this program's own.
    AppendOtherProgramUndo(append, own_protocol_on);
    g_state.program_screen = 1;
  }
  if (g_state.program_screen) {
    // Then: whatever follows (the rest of this, a fatal report, the
    // shell's prompt) belongs on the user's own screen. First the cursor
    // goes below the program's screen, from a whole scroll region: on the
    // alternate screen, which is then left, that changes nothing; where the
    // terminal ignores the alternate screen and the program drew on the
    // user's screen, the shell starts on a fresh line below what it drew,
    // not somewhere inside it.
    g_state.program_screen = 0;
    append(sequences::kWholeScrollRegion);
    append(std::string_view(g_state.below_screen,
                            static_cast<std::size_t>(g_state.below_screen_size)));
    append(sequences::kLeaveAlternateScreen);
  }
  if (g_state.colour_on) {
    g_state.colour_on = 0;
    append(
        std::string_view(g_state.colour_back, static_cast<std::size_t>(g_state.colour_back_size)));
  }
  // The scroll region is reset inside save/restore because resetting it
  // homes the cursor, and what is written next belongs where the cursor is.
  append(sequences::kSaveCursor);
  append(sequences::kWholeScrollRegion);
  append(sequences::kRestoreCursor);
  append(sequences::kResetColours);
  append(sequences::kAutoWrapOn);
  append(sequences::kShowCursor);
  if (wait_for_terminal) {
    // A terminal that is gone or stuck can't be helped; the settings are back.
    (void)WriteFully(g_state.out_fd, bytes, n);
  } else {
    WriteWithoutBlocking(bytes, n);
  }
}

void OnEndingSignal(int sig) { DieBySignal(sig); }

void InstallHandler(int sig);

void OnStop(int sig) {
  int saved_errno = errno;
  RestoreTerminal();
  RaiseWithDefaultAction(sig);  // stops here until SIGCONT
  InstallHandler(sig);
  ApplyRawIfWanted();
  Wake();
  errno = saved_errno;
}

void OnContinue(int) {
  // Stopped by SIGSTOP, the terminal could not be restored before; the shell
  // may have changed it meanwhile either way.
  int saved_errno = errno;
  ApplyRawIfWanted();
  Wake();
  errno = saved_errno;
}

void OnResize(int) {
  int saved_errno = errno;
  Wake();
  errno = saved_errno;
}

void InstallHandler(int sig) {
  struct sigaction action {};
  action.sa_flags = SA_RESTART;
  switch (RoleOf(sig)) {
    case Role::kStop:
      action.sa_handler = OnStop;
      break;
    case Role::kContinue:
      action.sa_handler = OnContinue;
      break;
    case Role::kResize:
      action.sa_handler = OnResize;
      break;
    default:
      action.sa_handler = OnEndingSignal;
      break;
  }
  // While one handler restores or re-applies the terminal, no other may.
  action.sa_mask = g_handled;
  sigaction(sig, &action, nullptr);
}

// A second open file description of the terminal on `fd`, non-blocking, so
// that the descriptor the program draws on stays blocking. -1 when the
// terminal can't be opened by name.
int OpenRestoreDescriptor(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  return open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

termios MakeRaw(const termios& original) {
  termios raw = original;
  // ICANON off: keys arrive one by one, not as edited lines.
  // ECHO off: the program draws what is typed itself, where it belongs.
  // IEXTEN off: Ctrl+V and Ctrl+O arrive as bytes instead of being taken by
  // the driver.
  // ISIG stays on, so Ctrl+C interrupts at once even while the program is
  // busy and reads no key; the other signal keys are disabled below.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  // IXON off: Ctrl+S and Ctrl+Q arrive as bytes 19 and 17 (Ctrl+S is a
  // line-editor key), instead of stopping the output.
  // ICRNL, INLCR, IGNCR off: Enter arrives as CR and Ctrl+Enter as LF, so
  // the two can be told apart.
  // ISTRIP off: all eight bits of UTF-8 input arrive.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  // A read returns as soon as one byte is there (reads follow a poll anyway).
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl+\ and Ctrl+Z arrive as bytes 28 and 26 instead of SIGQUIT and
  // SIGTSTP: the key reader has uses for them.
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;  // BSD's delayed Ctrl+Y stop
#endif
  // The output side (OPOST, ONLCR) is left as it is: frames hold no line
  // feed, and the fatal report's CR LF works either way.
  return raw;
}

}  // namespace

void RestoreTerminal() {
  if (!g_state.active) return;
  RestoreNow(false);
}

void EnterTerminalModes(int in_fd, bool in_tty, int out_fd, bool out_tty) {
  assert(!g_state.active && "one terminal at a time");
  static bool registered = false;
  if (!registered) {
    RegisterClosingStep(&RestoreTerminal);
    registered = true;
  }
  g_state.in_fd = -1;
  if (in_tty && tcgetattr(in_fd, &g_state.original) == 0) {
    g_state.in_fd = in_fd;
    g_state.raw = MakeRaw(g_state.original);
  }
  g_state.out_fd = out_tty ? out_fd : -1;
  g_state.restore_fd = out_tty ? OpenRestoreDescriptor(out_fd) : -1;
  g_state.program_screen = 0;

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    g_state.wake_read = pipe_fds[0];
    g_state.wake_write = pipe_fds[1];
  }
  g_state.redraw = 0;
  g_state.keyboard_on = 0;
  g_state.keypad_wanted = 0;
  g_state.keypad_on = 0;
  g_state.other_program = 0;
  g_state.colour_on = 0;
  g_state.colour_back_size = 0;
  g_state.mouse_on = 0;
  g_state.keyboard_protocol = static_cast<int>(KeyboardProtocol::kLegacy);
  g_state.raw_wanted = 1;
  g_state.active = 1;

  sigemptyset(&g_handled);
  for (int sig = 1; sig < NSIG; ++sig) {
    g_installed[sig] = false;
    Role role = RoleOf(sig);
    if (role == Role::kNone || sigaction(sig, nullptr, &g_previous[sig]) != 0) continue;
    // A signal that would not end the process as things stand keeps its
    // handling: one it was started ignoring (nohup, a background job), or
    // one that something else in the process handles (a profiler's SIGPROF).
    const struct sigaction& previous = g_previous[sig];
    if (role == Role::kEnding &&
        ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)) {
      continue;
    }
    g_installed[sig] = true;
    sigaddset(&g_handled, sig);
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_installed[sig]) InstallHandler(sig);
  }
  SetTermios(g_state.raw);
}

void LeaveTerminalModes() {
  if (!g_state.active) return;
  RestoreNow(true);
  g_state.active = 0;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (g_installed[sig]) sigaction(sig, &g_previous[sig], nullptr);
    g_installed[sig] = false;
  }
  if (g_state.wake_read >= 0) close(g_state.wake_read);
  if (g_state.wake_write >= 0) close(g_state.wake_write);
  g_state.wake_read = g_state.wake_write = -1;
  if (g_state.restore_fd >= 0) close(g_state.restore_fd);
  g_state.restore_fd = -1;
  g_state.in_fd = g_state.out_fd = -1;
}

void SuspendTerminalModes() {
  if (!g_state.active) return;
  g_state.raw_wanted = 0;
  // The other program needs the terminal anyway: this waits until it takes
  // the bytes.
  RestoreNow(true);
  g_state.other_program = 1;
}

void ResumeTerminalModes() {
  if (!g_state.active) return;
  g_state.raw_wanted = 1;
  SetTermios(g_state.raw);
}

void EnterProgramScreen(std::string& frame) {
  if (!g_state.active || g_state.out_fd < 0) return;
  if (g_state.other_program) {
    // The program's keyboard protocol comes on right after this screen.
    AppendOtherProgramUndo([&frame](std::string_view part) { frame += part; },
                           /*own_protocol_follows=*/true);
  } else {
    frame += sequences::kEnterAlternateScreen;
  }
  // Noted before the bytes go out, so that a signal arriving meanwhile
  // leaves the screen again.
  g_state.program_screen = 1;
}

void ChooseCursorColour(std::string_view reported, bool reset_known) {
  assert(!g_state.colour_on && "chosen before it is set");
  std::string back;
  if (!reported.empty()) {
    back = std::string(sequences::kCursorColourPrefix) + std::string(reported) + "\x07";
  } else if (reset_known) {
    back = sequences::kResetCursorColour;
  }
  // Too long to be a colour: not given back, so not set either.
  if (back.size() > sizeof g_state.colour_back) back.clear();
  back.copy(g_state.colour_back, back.size());
  g_state.colour_back_size = static_cast<sig_atomic_t>(back.size());
}

void EnterCursorColour(std::string& frame) {
  if (!g_state.active || g_state.out_fd < 0 || !g_state.program_screen || g_state.colour_on ||
      g_state.colour_back_size == 0) {
    return;
  }
  // Noted before the bytes go out, as the screen is.
  g_state.colour_on = 1;
  frame += sequences::kCursorColour;
}

bool ProgramScreenShown() { return g_state.program_screen != 0; }

void SetShownRows(int rows) {
  char bytes[sizeof g_state.below_screen];
  const int n = std::snprintf(bytes, sizeof bytes, "\x1b[%d;1H\r\n", std::max(rows, 1));
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof bytes) return;
  // Never half-written for a signal handler to send: emptied first, filled,
  // then given its size.
  g_state.below_screen_size = 0;
  std::memcpy(g_state.below_screen, bytes, static_cast<std::size_t>(n));
  g_state.below_screen_size = n;
}

void ChooseKeyboardProtocol(KeyboardProtocol protocol) {
  assert(!g_state.keyboard_on && "chosen before it is turned on");
  g_state.keyboard_protocol = static_cast<int>(protocol);
}

void ChooseApplicationKeypad(bool wanted) {
  assert(!g_state.keypad_on && "chosen before it is turned on");
  g_state.keypad_wanted = wanted ? 1 : 0;
}

void EnterKeyboardProtocol(std::string& frame) {
  if (!g_state.active || g_state.out_fd < 0) return;
  if (g_state.keypad_wanted && !g_state.keypad_on) {
    // Noted first, as the protocol is below.
    g_state.keypad_on = 1;
    frame += sequences::kApplicationKeypad;
  }
  if (g_state.keyboard_on) return;
  switch (static_cast<KeyboardProtocol>(g_state.keyboard_protocol)) {
    case KeyboardProtocol::kKitty:
      frame += sequences::kPushKeyboardFlags;
      break;
    case KeyboardProtocol::kModifyOtherKeys:
      frame += sequences::kModifyOtherKeysOn;
      break;
    case KeyboardProtocol::kLegacy:
      return;
  }
  // Noted before the bytes go out, so that a signal arriving meanwhile turns
  // it off again (turning off what is not on is harmless).
  g_state.keyboard_on = 1;
}

void EnterMouseReports(std::string& frame) {
  if (!g_state.active || g_state.out_fd < 0 || g_state.mouse_on) return;
  // Noted before the bytes go out, as for the keyboard protocol.
  g_state.mouse_on = 1;
  frame += sequences::kMouseButtonReportsOn;
}

KeyboardProtocol KeyboardProtocolInForce() {
  if (!g_state.keyboard_on) return KeyboardProtocol::kLegacy;
  return static_cast<KeyboardProtocol>(g_state.keyboard_protocol);
}

int TerminalWakeFd() { return g_state.wake_read; }

bool TakeRedrawRequest() {
  // The pipe is emptied before the flag is taken: a signal that comes in
  // between leaves its byte for the next poll (one spare wake-up), where
  // the other order could leave its flag set with nothing to wake the poll.
  if (g_state.wake_read >= 0) {
    char buf[64];
    while (read(g_state.wake_read, buf, sizeof buf) > 0) {
    }
  }
  if (!g_state.redraw) return false;
  g_state.redraw = 0;
  return true;
}

void DieBySignal(int sig) {
  RestoreTerminal();
  EndBySignal(sig);
}

}  // namespace fhk

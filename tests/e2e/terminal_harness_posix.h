// End-to-end terminal harness: runs a program in a pseudo-terminal, renders
// what it writes with a terminal emulator (libvterm) and reads the screen
// back by cells, with characters and colours.
//
// TerminalSession owns the child: its destructor kills one still running.
// Waits take a deadline and poll the pty (never a fixed sleep); a condition
// not met in time gives false, so tests fail instead of hanging. Deadlines
// are bounds for a loaded machine, scaled by FHK_TEST_TIME_SCALE
// (time_scale.h). Errors in setting up the pty or the child throw
// std::runtime_error.
#ifndef FHK_TESTS_E2E_TERMINAL_HARNESS_POSIX_H_
#define FHK_TESTS_E2E_TERMINAL_HARNESS_POSIX_H_

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace fhk::e2e {

using std::chrono::milliseconds;
// Long enough for a program to start and draw on a machine kept busy.
constexpr milliseconds kDefaultTimeout{30000};

// A colour as the emulator holds it: the terminal's own (default), one of
// the 256 indexed colours (0-7 normal, 8-15 bright), or RGB.
struct Colour {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  int index = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  static Colour Indexed(int i) { return {Kind::kIndexed, i}; }
  static Colour Default() { return {}; }
  friend bool operator==(const Colour&, const Colour&) = default;
};
std::string Describe(const Colour& colour);

struct ScreenCell {
  std::string text;  // the character in UTF-8; " " for an empty cell
  Colour fg, bg;
};

// ANSI black (0) on ANSI white (7), which terminals show as light grey.
bool IsBlackOnLightGrey(const ScreenCell& cell);

// A terminal emulator screen; usable on its own (fed bytes directly).
// Coordinates are 1-based: column 1, row 1 is the top-left cell.
class VirtualScreen {
 public:
  // `utf8` false: an 8-bit terminal, bytes 160-255 shown as Latin-1.
  // `alternate_screen` false: a terminal without one (xterm's mode 1049
  // then only saves and restores the cursor).
  VirtualScreen(int columns, int rows, bool utf8 = true, bool alternate_screen = true);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  ScreenCell Cell(int column, int row) const;
  // The row's characters in UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  // `length` cells from `column`, in UTF-8, blanks kept.
  std::string Text(int column, int row, int length) const;
  // True when `text` (UTF-8) is on some row.
  bool Contains(std::string_view text) const;
  int cursor_column() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursor_visible_; }
  // True while the alternate screen shows.
  bool alternate_screen_shown() const { return alternate_screen_shown_; }
  // The cursor colour the program set (OSC 12); empty for the terminal's own.
  const std::string& cursor_colour() const { return cursor_colour_; }
  // True while some mouse reports are asked for (xterm's modes 1000-1003).
  bool mouse_reports() const { return mouse_reports_; }
  // Bytes the emulator would answer with (replies to queries).
  std::string TakeReplies();
  // What the terminal sends, as the modes in force have it, for Up, keypad
  // 0, the start of a paste and the window taking the focus, one after
  // another; kPlainKeysSent with the modes off (normal cursor keys, numeric
  // keypad, no bracketed paste, no focus reports).
  std::string KeysSent() const;
  static constexpr std::string_view kPlainKeysSent = "\x1b[A0";

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int columns_, rows_;
  bool cursor_visible_ = true;
  bool alternate_screen_shown_ = false;
  bool mouse_reports_ = false;
  std::string cursor_colour_;
  // Mutable: KeysSent() takes its own bytes back out of it.
  mutable std::string replies_;
  friend struct VirtualScreenCallbacks;
};

struct ProcessEnd {
  bool exited = false;  // false: killed by `signal`
  int status = 0;
  int signal = 0;
  friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};
std::string Describe(const ProcessEnd& end);
inline ProcessEnd ExitedWith(int status) { return {true, status, 0}; }
inline ProcessEnd KilledBy(int sig) { return {false, 0, sig}; }

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  // NAME=VALUE entries set for the child on top of this process's
  // environment (a NAME= entry sets it empty). TERM is xterm-256color, as
  // the emulator is, unless set here.
  std::vector<std::string> environment;
  std::string working_directory;  // empty: this process's
  // Keys through a pipe instead of the terminal (Type() writes to it;
  // CloseInput() ends it); the child's standard output and error stay on
  // the terminal.
  bool keys_through_pipe = false;
  // The child's standard output to a pipe (read into piped_output()).
  bool output_through_pipe = false;
  // The emulated terminal's charset: UTF-8, or 8-bit (see VirtualScreen).
  bool utf8 = true;
  // Whether the emulated terminal has an alternate screen.
  bool alternate_screen = true;
  // A terminal that ignores xterm's mode 1049 altogether, as GNU screen
  // without `altscreen on` does: no second screen, and no cursor saved and
  // restored with it (alternate_screen false keeps those).
  bool ignores_mode_1049 = false;
  // false: a terminal that answers no query at all (libvterm answers the
  // device attributes query, as every terminal does).
  bool answer_queries = true;
  // The terminal says it has the kitty keyboard protocol: it answers its
  // query (CSI ? u) with CSI ? 0 u, ahead of the device attributes. The keys
  // it sends are still what the test types.
  bool kitty_keyboard = false;
  // The cursor colour the terminal reports when asked (OSC 12 ; ?), ahead
  // of the device attributes; empty: it answers no such query.
  std::string cursor_colour;
};

class TerminalSession {
 public:
  // Starts argv[0] (a path) with `argv` in a new pseudo-terminal, as the
  // foreground job of a shell-like parent that ends the way it ends (its
  // exit status, or killed by the same signal).
  explicit TerminalSession(std::vector<std::string> argv, SessionOptions options = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes keys as the terminal sends them (see namespace keys).
  void Type(std::string_view bytes);
  // Writes `bytes` as a terminal sends a paste, all at once and as fast as
  // the program takes them, reading what it draws meanwhile (as a terminal
  // does), so that a program that draws while it reads never waits on a
  // full terminal.
  void Paste(std::string_view bytes);
  // Ends the key pipe (keys_through_pipe only).
  void CloseInput();

  // Reads output until `condition` holds on the screen; false at the deadline.
  bool WaitUntil(const std::function<bool(const VirtualScreen&)>& condition,
                 milliseconds timeout = kDefaultTimeout);
  bool WaitForText(std::string_view text, milliseconds timeout = kDefaultTimeout);
  const VirtualScreen& screen() const { return screen_; }

  // Changes the terminal's size (the child gets SIGWINCH) and the emulator's.
  // With `clear`, the emulator's screen is cleared too, as some terminals
  // do on a resize: only what the child draws again is then seen.
  void Resize(int columns, int rows, bool clear = false);
  // Sends `sig` to the program (the terminal's foreground job).
  void Signal(int sig);
  // Closes the terminal's master side: for the child, the terminal is gone.
  void CloseTerminal();

  // Reads output until the child ends; nothing when it hasn't by the deadline.
  std::optional<ProcessEnd> WaitForExit(milliseconds timeout = kDefaultTimeout);

  // As a terminal that has stopped reading (a frozen emulator, a stalled
  // connection): these wait without taking any output, so the program's
  // writes fill the terminal and then block. Reading starts again with the
  // next wait above.
  bool WaitWithoutReading(const std::function<bool()>& condition,
                          milliseconds timeout = kDefaultTimeout);
  std::optional<ProcessEnd> WaitForExitWithoutReading(milliseconds timeout = kDefaultTimeout);

  // The system call the program (the terminal's foreground job, which leads
  // its process group) is blocked in, as /proc tells; nothing while it runs
  // or when that can't be read.
  std::optional<long> BlockedSystemCall() const;
  // How many write calls the program has made so far (syscw in /proc).
  std::optional<long> WriteCalls() const;
  // True once the program is stopped by job control, as /proc tells.
  bool ProgramStopped() const;
  // Where the program (the terminal's foreground job) stands in job
  // control, as /proc tells; nothing when that can't be read.
  struct Job {
    pid_t program, group, session, foreground;
    pid_t parent, parent_group, parent_session;
  };
  std::optional<Job> ProgramJob() const;

  // The terminal's settings when the child started, and now.
  const termios& settings_before() const { return before_; }
  std::optional<termios> SettingsNow() const;
  // Empty when the terminal's settings equal those at the start; otherwise
  // what differs.
  std::string SettingsDifference() const;

  // How many kitty keyboard flags entries the child has left pushed on each
  // screen, as a terminal with the protocol keeps them (one stack for the
  // main screen, one for the alternate screen), going by what it wrote.
  struct KeyboardFlagsStacks {
    int main = 0, alternate = 0;
  };
  KeyboardFlagsStacks KeyboardFlagsPushed() const;

  // True while the child has the keypad in application mode (DECKPAM,
  // ESC =, until DECKPNM, ESC >), going by what it wrote.
  bool ApplicationKeypad() const;

  // Every byte the child wrote to the terminal, and to the output pipe.
  const std::string& output() const { return output_; }
  const std::string& piped_output() const { return piped_output_; }
  pid_t pid() const { return pid_; }

 private:
  // Takes what is waiting (up to `timeout`) from the terminal and the pipe.
  void Pump(milliseconds timeout);
  // The answers to the kitty keyboard protocol's and the cursor colour's
  // queries in output not yet looked at.
  std::string QueryAnswers();
  // Notes the child's end when it has ended.
  void CheckEnd();
  // Hands what the child wrote to the emulator (without mode 1049 where
  // the terminal ignores it).
  void FeedScreen(std::string_view bytes);

  VirtualScreen screen_;
  int master_ = -1;
  int key_pipe_ = -1;
  int out_pipe_ = -1;
  pid_t pid_ = -1;
  std::optional<ProcessEnd> end_;
  termios before_{};
  std::string output_;
  std::string piped_output_;
  bool answer_queries_ = true;
  bool kitty_keyboard_ = false;
  bool ignores_mode_1049_ = false;
  std::string unfed_;  // the start of a mode 1049 sequence, held for the rest
  std::string cursor_colour_answer_;
  std::size_t query_scan_from_ = 0;
};

// Waits for the program's end: empty when it ended as `expected` with the
// terminal's settings as they were at its start, otherwise what differs.
// Most scenarios end on EXPECT_EQ(EndDifference(s, ExitedWith(0)), "").
std::string EndDifference(TerminalSession& s, const ProcessEnd& expected,
                          milliseconds timeout = kDefaultTimeout);

// True when the cursor stands at the start of a row that, like every row
// below it, is blank in the terminal's own colours: a shell's prompt starts
// on a fresh line there, below everything drawn.
bool CursorOnAFreshLineBelowEverything(const VirtualScreen& screen);

// The most memory process `pid` has held at once (its peak resident set), in
// KiB, as /proc tells; 0 when it doesn't.
long PeakMemoryKib(pid_t pid);

// The processes whose parent is `parent`, as /proc tells.
std::vector<pid_t> ChildProcesses(pid_t parent);

// `argv` run from a shell that first printed `lines` on the terminal, as a
// user's earlier commands leave lines on it.
std::vector<std::string> AfterShellLines(const std::string& lines, std::vector<std::string> argv);

// Key sequences as an xterm-like terminal sends them.
namespace keys {
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kTab = "\t";
constexpr std::string_view kShiftTab = "\x1b[Z";
constexpr std::string_view kCtrlC = "\x03";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[F";
constexpr std::string_view kInsert = "\x1b[2~";
constexpr std::string_view kDelete = "\x1b[3~";
constexpr std::string_view kPageUp = "\x1b[5~";
constexpr std::string_view kPageDown = "\x1b[6~";
constexpr std::string_view kF1 = "\x1bOP";
constexpr std::string_view kF5 = "\x1b[15~";
constexpr std::string_view kF2 = "\x1bOQ";
constexpr std::string_view kF7 = "\x1b[18~";
constexpr std::string_view kF10 = "\x1b[21~";
}  // namespace keys

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_TERMINAL_HARNESS_POSIX_H_

/*
 * Runs a program on a pseudo-terminal and keeps, in a libvterm emulator, the screen its user would
 * see. The session forks a shell-like parent, which starts the program as the terminal's
 * foreground job and ends the way it ended. Pump moves output from the master into output_ and the
 * emulator and writes the answers back. Nothing is read in the background, so the screen is as
 * fresh as the last wait or paste that pumped. Looks into /proc find the program through the
 * terminal's foreground group and need the master open.
 */
#include "terminal_harness_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "time_scale.h"

extern char** environ;

namespace fhk::e2e {

// What libvterm calls back, with the VirtualScreen registered as `user`. The emulator holds that
// object's address, so the object must stay where it was constructed for as long as the emulator
// lives.
struct VirtualScreenCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* screen = static_cast<VirtualScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) screen->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) screen->alternate_screen_shown_ = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) screen->mouse_reports_ = value->number != VTERM_PROP_MOUSE_NONE;
    return 1;
  }
  // Operating system commands libvterm leaves to its user: the cursor colour
  // (OSC 12 sets it, OSC 112 gives back the terminal's own).
  static int Osc(const char* command, std::size_t length, void* user) {
    auto* screen = static_cast<VirtualScreen*>(user);
    std::string_view text(command, length);
    if (text == "12;?") {
      return 1;  // a query, answered by the session if at all
    }
    if (text.starts_with("12;")) {
      screen->cursor_colour_ = text.substr(3);
    } else if (text == "112") {
      screen->cursor_colour_.clear();
    } else {
      // Zero tells libvterm that the command was not handled here.
      return 0;
    }
    return 1;
  }
  static void Output(const char* bytes, std::size_t n, void* user) {
    static_cast<VirtualScreen*>(user)->replies_.append(bytes, n);
  }
};

namespace {

// Encodes one code point in the shortest form. For U+00E1 the second branch applies: 0xC0 | 3 and
// 0x80 | 0x21, the bytes C3 A1.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The default test must come first: libvterm marks a default colour with a flag on top of a
// concrete value, so the later branches would report that value instead of the terminal's own
// colour.
Colour FromVterm(const VTermColor& c, bool is_fg) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
    return Colour::Default();
  if (VTERM_COLOR_IS_INDEXED(&c)) return Colour::Indexed(c.indexed.idx);
  Colour out;
  out.kind = Colour::Kind::kRgb;
  out.red = c.rgb.red;
  out.green = c.rgb.green;
  out.blue = c.rgb.blue;
  return out;
}

// Reads errno, so it has to be called before anything else can change it after the failed call.
[[noreturn]] void Fail(const char* what) {
  std::string message = what;
  message += ": ";
  message += std::strerror(errno);
  throw std::runtime_error(message);
}

// Writes everything, however many partial writes it takes. The master is non-blocking: when its
// queue is full, this waits up to 100 ms for room and tries again, with no limit on the tries. It
// reads no output meanwhile; Paste does.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) Fail("writing to the child");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// In the child, after the terminal is set up: runs the program as a job
// control shell does, in its own process group in the terminal's
// foreground, and ends the way the program ended. A program that leads its
// session itself would be in an orphaned process group, where the kernel
// discards stop signals, and would not meet a terminal as users run it.
// Only async-signal-safe calls (this runs between fork and exec).
[[noreturn]] void RunAsShellWould(char* const* args, char* const* envp) {
  // Signals the test process ignores or blocks must not leak into the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int kJobSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU};
  // The parent must outlive what ends or stops the program: with these ignored, a hang-up of the
  // terminal leaves it alive to collect the program's status and pass it on.
  for (int sig : kJobSignals) signal(sig, SIG_IGN);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);

  // Holds the program back until the parent has made it the foreground job. Without it, the
  // program could touch the terminal while still in the wrong group.
  int go[2];
  if (pipe(go) != 0) _exit(125);
  pid_t program = fork();
  if (program < 0) _exit(125);
  if (program == 0) {
    // With its own copy of the write end closed, the read below also ends, with 0 bytes, if the
    // parent dies before writing.
    close(go[1]);
    char byte;
    // Waits until it is the terminal's foreground job.
    while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(go[0]);
    // An ignored signal stays ignored across execve, so the program would otherwise inherit the
    // parent's deaf state.
    for (int sig : kJobSignals) signal(sig, SIG_DFL);
    execve(args[0], args, envp);
    _exit(127);
  }
  close(go[0]);
  // This order matters: the terminal accepts only a group that exists in its session, and a
  // child's group can be changed by its parent only before the child has called execve. Giving the
  // group the program's own PID is also what lets the session find the program with tcgetpgrp.
  setpgid(program, program);
  tcsetpgrp(2, program);  // standard error is always the terminal
  (void)!write(go[1], "", 1);
  close(go[1]);
  int status = 0;
  // Without WUNTRACED a stopped program isn't reported, so this wait goes on through stop and
  // continue until the program ends.
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  // The test can only wait for this process, so it takes over the program's end: the same exit
  // status, or death by the same signal.
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  int sig = WTERMSIG(status);
  // The signal may be one of those ignored above, and would then not kill this process either.
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  kill(getpid(), sig);
  // Reached only if the signal did not kill: SIGINT (2) would give status 130.
  _exit(128 + sig);
}

}  // namespace

std::string Describe(const Colour& colour) {
  switch (colour.kind) {
    case Colour::Kind::kDefault:
      return "default";
    case Colour::Kind::kIndexed: {
      std::string out = "index ";
      out += std::to_string(colour.index);
      return out;
    }
    case Colour::Kind::kRgb: {
      char text[32];
      std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", colour.red, colour.green, colour.blue);
      return text;
    }
  }
  return "?";
}

// Palette entries 0 and 7. The text plays no part, so a blank cell counts too.
bool IsBlackOnLightGrey(const ScreenCell& cell) {
  return cell.fg == Colour::Indexed(0) && cell.bg == Colour::Indexed(7);
}

// Sets up the emulator with `this` as the callbacks' user. The callback tables are static because
// libvterm keeps pointers to them. Note that libvterm takes rows before columns.
VirtualScreen::VirtualScreen(int columns, int rows, bool utf8, bool alternate_screen)
    : columns_(columns), rows_(rows) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks kCallbacks = {
      nullptr, nullptr, nullptr, &VirtualScreenCallbacks::SetTermProp,
      nullptr, nullptr, nullptr, nullptr,
  };
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  static const VTermParserCallbacks kFallbacks = {
      nullptr, nullptr, nullptr, nullptr, &VirtualScreenCallbacks::Osc, nullptr, nullptr,
  };
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
  // Without the second buffer libvterm refuses the switch to it, and drawing goes on over the one
  // screen.
  vterm_screen_enable_altscreen(screen_, alternate_screen ? 1 : 0);
  vterm_output_set_callback(vt_, &VirtualScreenCallbacks::Output, this);
  // Comes after the callbacks are set: the reset announces the initial properties, such as the
  // visible cursor, through SetTermProp.
  vterm_screen_reset(screen_, 1);
}

VirtualScreen::~VirtualScreen() { vterm_free(vt_); }

// The parser keeps its state between calls, so an escape sequence or character cut in two by a
// read is completed by the next one.
void VirtualScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

// columns_ and rows_ bound the text searches, so they have to change together with the emulator's
// size.
void VirtualScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

// Positions count from 1 here and from 0 in libvterm: Cell(80, 2) reads row 1, column 79. A
// position outside the screen comes back as a blank, not as an error.
ScreenCell VirtualScreen::Cell(int column, int row) const {
  ScreenCell out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  if (!vterm_screen_get_cell(screen_, pos, &cell)) {
    out.text.push_back(' ');
    return out;
  }
  out.fg = FromVterm(cell.fg, true);
  out.bg = FromVterm(cell.bg, false);
  // The right half of a double-width character holds (uint32_t)-1: no text.
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
    AppendUtf8(out.text, cell.chars[i]);
  // A cell nothing was written to reads as a space, so that it compares equal to a written blank
  // and keeps later text in its column.
  if (out.text.empty()) out.text.push_back(' ');
  return out;
}

// `length` counts cells, not bytes: "ó" adds two bytes for its one cell, and the right half of a
// double-width character adds none. Cells beyond the right edge are left out.
std::string VirtualScreen::Text(int column, int row, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= columns_; ++c) out += Cell(c, row).text;
  return out;
}

// Trailing blanks are dropped, so spaces the program wrote at the end of a row can't be told from
// cells it left alone.
std::string VirtualScreen::RowText(int row) const {
  std::string out = Text(1, row, columns_);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Looks at one row at a time: text that wraps onto the next row is not found.
bool VirtualScreen::Contains(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (Text(1, r, columns_).find(text) != std::string::npos) return true;
  }
  return false;
}

int VirtualScreen::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VirtualScreen::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

// Shows which input modes the program has left on, by asking the emulator what it would send now:
// Up, for one, is encoded differently in application cursor mode, and paste and focus marks are
// sent only when enabled. The bytes land in replies_ through Output; cutting it back to its former
// size keeps pending replies and stops the trial keys from reaching the program.
std::string VirtualScreen::KeysSent() const {
  const std::size_t before = replies_.size();
  vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
  vterm_keyboard_key(vt_, VTERM_KEY_KP_0, VTERM_MOD_NONE);
  vterm_keyboard_start_paste(vt_);
  vterm_keyboard_end_paste(vt_);
  vterm_state_focus_in(vterm_obtain_state(vt_));
  std::string sent = replies_.substr(before);
  replies_.resize(before);
  return sent;
}

// The swap leaves replies_ empty, so each reply is handed out once.
std::string VirtualScreen::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

std::string Describe(const ProcessEnd& end) {
  char text[96];
  if (end.exited) {
    std::snprintf(text, sizeof text, "exited with status %d", end.status);
  } else {
    std::snprintf(text, sizeof text, "killed by signal %d (%s)", end.signal, strsignal(end.signal));
  }
  return text;
}

// Builds the program's arguments and environment, opens a terminal of the emulator's size, and
// forks. pid_ becomes the shell-like parent, not the program itself.
TerminalSession::TerminalSession(std::vector<std::string> argv, SessionOptions options)
    : screen_(options.columns, options.rows, options.utf8, options.alternate_screen),
      answer_queries_(options.answer_queries),
      kitty_keyboard_(options.kitty_keyboard),
      ignores_mode_1049_(options.ignores_mode_1049),
      cursor_colour_answer_(options.cursor_colour) {
  if (argv.empty()) throw std::runtime_error("no program to run");
  // Everything the child needs is built before fork: after it, only
  // async-signal-safe calls.
  std::vector<std::string> env_strings;
  // An inherited variable is left out when the options name it: "LC_ALL=C.UTF-8" drops the
  // runner's own LC_ALL, so the program doesn't see the name twice.
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const std::string& o : options.environment) {
      overridden = overridden || o.substr(0, o.find('=')) == name;
    }
    if (!overridden) env_strings.push_back(entry);
  }
  for (const std::string& o : options.environment) env_strings.push_back(o);
  // The emulator is an xterm of sorts; the test runner's own TERM must not
  // decide what the program asks of it.
  bool term_set = false;
  for (const std::string& o : options.environment) term_set = term_set || o.starts_with("TERM=");
  if (!term_set) {
    std::erase_if(env_strings, [](const std::string& e) { return e.starts_with("TERM="); });
    env_strings.push_back("TERM=xterm-256color");
  }
  std::vector<char*> envp;
  // envp points into env_strings, so nothing may be added to that vector from here on.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(options.columns);
  ws.ws_row = static_cast<unsigned short>(options.rows);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) Fail("openpty");
  // The pty's own defaults (cooked mode, echo, signals): what a shell hands
  // a program.
  if (tcgetattr(slave, &before_) != 0) Fail("tcgetattr");

  int key_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  // The originals close themselves at exec. The copies dup2 makes on 0 and 1 don't carry the flag,
  // so they are what the program keeps.
  if (options.keys_through_pipe && pipe2(key_pipe, O_CLOEXEC) != 0) Fail("pipe");
  if (options.output_through_pipe && pipe2(out_pipe, O_CLOEXEC) != 0) Fail("pipe");

  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    close(master_);
    if (login_tty(slave) != 0) _exit(125);  // new session, pty as terminal and 0/1/2
    // Must follow login_tty, which puts the terminal on 0, 1 and 2. Standard error stays on the
    // terminal, and RunAsShellWould relies on that.
    if (key_pipe[0] >= 0) dup2(key_pipe[0], 0);
    if (out_pipe[1] >= 0) dup2(out_pipe[1], 1);
    // The shell-like parent doesn't exec: the test's ends of the pipes must
    // go explicitly, or the key pipe would never reach its end.
    if (key_pipe[1] >= 0) close(key_pipe[1]);
    if (out_pipe[0] >= 0) close(out_pipe[0]);
    // Happens before exec, so a relative program path is looked up from this directory. Status 126
    // marks a failure here, 125 one in setting up the terminal or job, and 127 a program that
    // could not be run.
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
      _exit(126);
    RunAsShellWould(args.data(), envp.data());
  }
  // An open copy of the terminal side here would keep the master from ever reporting that everyone
  // has left; likewise a kept write end of the output pipe would hide its end of file.
  close(slave);
  if (key_pipe[0] >= 0) close(key_pipe[0]);
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  key_pipe_ = key_pipe[1];
  out_pipe_ = out_pipe[0];
  // Lets WriteAll and Paste see a full queue as EAGAIN instead of blocking the test.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (out_pipe_ >= 0) fcntl(out_pipe_, F_SETFL, fcntl(out_pipe_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
  // Once end_ is set the process has been reaped and its PID may belong to another, so it must not
  // be signalled. Killing the shell-like parent, the session's leader, makes the kernel hang up
  // the foreground job as well.
  if (!end_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (key_pipe_ >= 0) close(key_pipe_);
  if (out_pipe_ >= 0) close(out_pipe_);
}

// Through the master the bytes pass the terminal's input processing, which may turn 0x03 into a
// signal; through the pipe they arrive as plain bytes.
void TerminalSession::Type(std::string_view bytes) {
  WriteAll(key_pipe_ >= 0 ? key_pipe_ : master_, bytes);
}

// Writes to the terminal even where keys go through a pipe, and takes turns between writing and
// reading so that neither side waits for the other with a full queue.
void TerminalSession::Paste(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) Fail("writing to the child");
    // The terminal's queue is full: what the program drew meanwhile is
    // read while it takes the keys.
    pollfd p{master_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 100) > 0 && (p.revents & POLLIN) != 0) Pump(milliseconds(0));
  }
}

// The program sees end of file, as this is the last write end. Type then writes to the terminal
// instead.
void TerminalSession::CloseInput() {
  if (key_pipe_ >= 0) close(key_pipe_);
  key_pipe_ = -1;
}

// Answers the queries not yet answered in output_ and moves query_scan_from_ past them, so none is
// answered twice. A query the session isn't set to answer is not looked for.
std::string TerminalSession::QueryAnswers() {
  // A query may arrive split: the search starts where one could still
  // begin. Answers go in the order of the queries.
  static constexpr std::string_view kKittyQuery = "\x1b[?u";
  static constexpr std::string_view kColourQuery = "\x1b]12;?\x07";
  std::string answers;
  for (;;) {
    const std::size_t kitty =
        kitty_keyboard_ ? output_.find(kKittyQuery, query_scan_from_) : std::string::npos;
    const std::size_t colour = !cursor_colour_answer_.empty()
                                   ? output_.find(kColourQuery, query_scan_from_)
                                   : std::string::npos;
    if (kitty == std::string::npos && colour == std::string::npos) break;
    // npos is the largest value, so a query that wasn't found loses this comparison.
    if (kitty < colour) {
      answers += "\x1b[?0u";  // supported, no flags set yet
      query_scan_from_ = kitty + kKittyQuery.size();
    } else {
      answers += "\x1b]12;" + cursor_colour_answer_ + "\x1b\\";
      query_scan_from_ = colour + kColourQuery.size();
    }
  }
  if (output_.size() >= kColourQuery.size()) {
    // Leaves the last 6 bytes to be searched again, one less than the 7 of the longest query:
    // after 100 bytes the next search starts at 94. The maximum keeps it from going back over a
    // query already answered.
    query_scan_from_ = std::max(query_scan_from_, output_.size() - kColourQuery.size() + 1);
  }
  return answers;
}

// Waits for output once and takes at most one buffer from each source, so more may be left when it
// returns. Terminal output goes to output_ and the emulator, piped output only to piped_output_.
void TerminalSession::Pump(milliseconds timeout) {
  pollfd fds[2];
  nfds_t n = 0;
  if (master_ >= 0) fds[n++] = {master_, POLLIN, 0};
  if (out_pipe_ >= 0) fds[n++] = {out_pipe_, POLLIN, 0};
  if (n == 0) return;
  if (poll(fds, n, static_cast<int>(timeout.count())) <= 0) return;
  char buf[65536];
  for (nfds_t i = 0; i < n; ++i) {
    if (fds[i].revents == 0) continue;
    ssize_t got = read(fds[i].fd, buf, sizeof buf);
    if (got > 0) {
      if (fds[i].fd == master_) {
        output_.append(buf, static_cast<std::size_t>(got));
        // Searches output_, so it has to follow the append. These answers go out ahead of the
        // emulator's own.
        std::string replies = QueryAnswers();
        FeedScreen(std::string_view(buf, static_cast<std::size_t>(got)));
        replies += screen_.TakeReplies();
        // The replies are taken from the emulator even when they are not sent, so they don't pile
        // up there.
        if (!answer_queries_) replies.clear();
        if (!replies.empty()) WriteAll(master_, replies);
      } else {
        piped_output_.append(buf, static_cast<std::size_t>(got));
      }
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // EIO on the master: no one has the terminal open any more.
      if (fds[i].fd == out_pipe_) {
        close(out_pipe_);
        out_pipe_ = -1;
      } else if (end_) {
        return;  // drained; keep the master for SettingsNow()
      } else {
        // The child closed the terminal but still runs: don't spin on EIO.
        pollfd none{-1, 0, 0};
        poll(&none, 0, 10);
      }
    }
  }
}

// Makes the emulator behave like a terminal that doesn't know mode 1049, by removing its on and
// off sequences before they get there. output_ still holds them.
void TerminalSession::FeedScreen(std::string_view bytes) {
  if (!ignores_mode_1049_) {
    screen_.Feed(bytes);
    return;
  }
  std::string text = unfed_ + std::string(bytes);
  unfed_.clear();
  for (std::string_view mode : {"\x1b[?1049h", "\x1b[?1049l"}) {
    for (std::size_t at = text.find(mode); at != std::string::npos; at = text.find(mode, at)) {
      text.erase(at, mode.size());
    }
  }
  // A sequence cut off at the end waits for its rest.
  const std::size_t escape = text.rfind('\x1b');
  if (escape != std::string::npos &&
      std::string_view("\x1b[?1049").starts_with(std::string_view(text).substr(escape))) {
    // For example, a read ending in "\x1b[?10" is held back here; when "49h" follows, the whole
    // sequence is found and removed. A tail such as "\x1b[?25" can't become mode 1049 and is
    // passed on.
    unfed_ = text.substr(escape);
    text.erase(escape);
  }
  screen_.Feed(text);
}

// Checks the condition before the time, so it is tried at least once and again after the last
// read. The end of the program doesn't cut the wait short: a condition that never comes true uses
// up the whole timeout.
bool TerminalSession::WaitUntil(const std::function<bool(const VirtualScreen&)>& condition,
                                milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
  for (;;) {
    if (condition(screen_)) return true;
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Short slices let CheckEnd notice the program's end while no output comes.
    Pump(std::min(left, milliseconds(50)));
    if (!end_) {
      CheckEnd();
      // What was written just before the end may have arrived after the last read; the next check
      // should see it.
      if (end_) Pump(milliseconds(0));
    }
  }
}

// Collects the end without blocking. It can be collected only once, so end_ keeps it and bars a
// second waitpid.
void TerminalSession::CheckEnd() {
  if (end_ || pid_ <= 0) return;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    end_ = WIFEXITED(status) ? ExitedWith(WEXITSTATUS(status)) : KilledBy(WTERMSIG(status));
  }
}

// Leaves the output in the terminal, so the program's writes can fill the queue and block. The
// screen and output_ don't change meanwhile.
bool TerminalSession::WaitWithoutReading(const std::function<bool()>& condition,
                                         milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // A short nap between looks: there is nothing to wait on but time.
    poll(nullptr, 0, 2);
    CheckEnd();
  }
}

std::optional<ProcessEnd> TerminalSession::WaitForExitWithoutReading(milliseconds timeout) {
  WaitWithoutReading([this] { return end_.has_value(); }, timeout);
  return end_;
}

bool TerminalSession::WaitForText(std::string_view text, milliseconds timeout) {
  return WaitUntil([text](const VirtualScreen& s) { return s.Contains(text); }, timeout);
}

// Output still unread at this point is drawn at the new size. The ioctl makes the kernel send
// SIGWINCH to the foreground group, provided the size really changed.
void TerminalSession::Resize(int columns, int rows, bool clear) {
  screen_.Resize(columns, rows);
  // Stands for a terminal that clears itself on a resize. The attributes are reset first because
  // erased cells take the current background.
  if (clear) screen_.Feed("\x1b[0m\x1b[2J");
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (ioctl(master_, TIOCSWINSZ, &ws) != 0) Fail("TIOCSWINSZ");
}

void TerminalSession::Signal(int sig) {
  if (end_ || master_ < 0) return;
  // To the program's process group: the terminal's foreground job.
  pid_t job = tcgetpgrp(master_);
  // The negative number addresses the whole group. While the foreground is still the shell-like
  // parent's own group, nothing is sent.
  if (job > 0 && job != pid_) kill(-job, sig);
}

// Closing the master hangs the terminal up. After this, the settings and the program's state can't
// be asked for any more.
void TerminalSession::CloseTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

// Once the end is known, reads on until 10 ms bring nothing new to output_, for at most 100
// rounds. Without an end in time the result is empty.
std::optional<ProcessEnd> TerminalSession::WaitForExit(milliseconds timeout) {
  WaitUntil([this](const VirtualScreen&) { return end_.has_value(); }, timeout);
  if (end_) {
    // Whatever the child wrote last is still in the pty: read it all.
    for (int i = 0; i < 100 && master_ >= 0; ++i) {
      std::size_t before = output_.size();
      Pump(milliseconds(10));
      if (output_.size() == before) break;
    }
  }
  return end_;
}

// An empty string means the expected end and unchanged settings; otherwise both differences are
// given, joined by "; ". The settings can be read after the program's end because the master stays
// open.
std::string EndDifference(TerminalSession& s, const ProcessEnd& expected, milliseconds timeout) {
  const std::optional<ProcessEnd> end = s.WaitForExit(timeout);
  if (!end) return "still running";
  std::string difference;
  if (*end != expected) difference = Describe(*end) + ", not " + Describe(expected);
  const std::string settings = s.SettingsDifference();
  if (!settings.empty()) difference += (difference.empty() ? "" : "; ") + settings;
  return difference;
}

// The foreground group's number is the program's PID, as RunAsShellWould makes the program lead
// its group. A negative number in the file means blocked outside a system call and gives no
// result, as "running" does.
std::optional<long> TerminalSession::BlockedSystemCall() const {
  if (master_ < 0) return std::nullopt;
  pid_t program = tcgetpgrp(master_);
  if (program <= 0) return std::nullopt;
  std::string path = "/proc/" + std::to_string(program) + "/syscall";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return std::nullopt;
  long number = -1;
  // "running" (no number) while it runs.
  int got = std::fscanf(file, "%ld", &number);
  std::fclose(file);
  if (got != 1 || number < 0) return std::nullopt;
  return number;
}

namespace {

// The fields of /proc/PID/stat that job control is about.
struct ProcessStat {
  char state;
  pid_t parent, group, session;
  int terminal;
  pid_t foreground;
};

// A process that is gone gives an empty line, and so no result. For "42 (a) b) S 1 ..." the last
// ')' puts the reading at " S 1".
std::optional<ProcessStat> ReadProcessStat(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "PID (NAME) STATE PPID PGRP SID TTY_NR TPGID ...": the name may hold
  // anything, so the fields are read after the last parenthesis.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  ProcessStat out{};
  if (std::sscanf(line.c_str() + close + 1, " %c %d %d %d %d %d", &out.state, &out.parent,
                  &out.group, &out.session, &out.terminal, &out.foreground) != 6) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

// 'T' is a stop by a job control signal. Having the signal sent is not enough: the program may
// still be tidying up the terminal.
bool TerminalSession::ProgramStopped() const {
  if (master_ < 0) return false;
  pid_t program = tcgetpgrp(master_);
  if (program <= 0) return false;
  std::optional<ProcessStat> stat = ReadProcessStat(program);
  return stat && stat->state == 'T';
}

// Looks from the cursor's row to the bottom for anything but blanks on the default background.
// What stands above the cursor isn't examined.
bool CursorOnAFreshLineBelowEverything(const VirtualScreen& screen) {
  if (screen.cursor_column() != 1) return false;
  for (int r = screen.cursor_row(); r <= screen.rows(); ++r) {
    for (int c = 1; c <= screen.columns(); ++c) {
      const ScreenCell cell = screen.Cell(c, r);
      if (cell.text != " " || cell.bg != Colour::Default()) return false;
    }
  }
  return true;
}

// VmHWM is the peak resident size. A process that has ended has no such line, even before it is
// reaped, and gives 0, so ask while it runs.
long PeakMemoryKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Direct children only. Names made up of digits are processes; one that ends between the listing
// and the reading gives no status and is skipped.
std::vector<pid_t> ChildProcesses(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    std::optional<ProcessStat> stat = ReadProcessStat(pid);
    if (stat && stat->parent == parent) children.push_back(pid);
  }
  return children;
}

std::optional<TerminalSession::Job> TerminalSession::ProgramJob() const {
  if (master_ < 0) return std::nullopt;
  pid_t program = tcgetpgrp(master_);
  if (program <= 0) return std::nullopt;
  std::optional<ProcessStat> stat = ReadProcessStat(program);
  if (!stat) return std::nullopt;
  // A second look into /proc: the parent's group and session show whether the program's group is
  // orphaned.
  std::optional<ProcessStat> parent = ReadProcessStat(stat->parent);
  if (!parent) return std::nullopt;
  return Job{program,      stat->group,   stat->session,  stat->foreground,
             stat->parent, parent->group, parent->session};
}

// "syscw" counts write calls over the whole life of the PID, including those of a shell that
// became the program by exec. Compare two readings rather than using one alone.
std::optional<long> TerminalSession::WriteCalls() const {
  if (master_ < 0) return std::nullopt;
  pid_t program = tcgetpgrp(master_);
  if (program <= 0) return std::nullopt;
  std::string path = "/proc/" + std::to_string(program) + "/io";
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return std::nullopt;
  std::optional<long> count;
  char name[32];
  long value;
  while (std::fscanf(file, "%31[^:]: %ld ", name, &value) == 2) {
    if (std::string_view(name) == "syscw") count = value;
  }
  std::fclose(file);
  return count;
}

// Replays output_ to find how many keyboard flag entries are left on each screen's stack.
// "\x1b[>27u" has the parameters ">27" and adds one; "\x1b[<u" takes one away; "\x1b[<3u" at depth
// 1 stops at 0.
TerminalSession::KeyboardFlagsStacks TerminalSession::KeyboardFlagsPushed() const {
  // CSI > flags u pushes, CSI < count u pops (one by default, never past the
  // bottom); CSI ? 1049 h and l switch between the screens.
  KeyboardFlagsStacks stacks;
  bool alternate = false;
  for (std::size_t i = output_.find("\x1b["); i != std::string::npos;
       i = output_.find("\x1b[", i + 1)) {
    const std::size_t start = i + 2;
    std::size_t end = start;
    while (end < output_.size() && output_[end] >= 0x20 && output_[end] <= 0x3F) ++end;
    // A sequence cut off at the end of the output is not counted.
    if (end >= output_.size()) break;
    const std::string parameters = output_.substr(start, end - start);
    const char final_byte = output_[end];
    int& depth = alternate ? stacks.alternate : stacks.main;
    if (final_byte == 'u' && parameters.starts_with('>')) {
      ++depth;
    } else if (final_byte == 'u' && parameters.starts_with('<')) {
      const int count = parameters.size() > 1 ? std::atoi(parameters.c_str() + 1) : 1;
      depth = std::max(0, depth - std::max(count, 1));
    } else if (parameters == "?1049" && (final_byte == 'h' || final_byte == 'l')) {
      alternate = final_byte == 'h';
    }
  }
  return stacks;
}

// The later of the two sequences decides; if neither was sent, the keypad is in its normal mode.
bool TerminalSession::ApplicationKeypad() const {
  const std::size_t on = output_.rfind("\x1b=");
  const std::size_t off = output_.rfind("\x1b>");
  return on != std::string::npos && (off == std::string::npos || off < on);
}

std::optional<termios> TerminalSession::SettingsNow() const {
  termios now{};
  // On Linux the master answers for the terminal side's settings.
  if (master_ < 0 || tcgetattr(master_, &now) != 0) return std::nullopt;
  return now;
}

// With sh -c the first argument after the script becomes $0 and the rest "$@", so the lines are
// printed as they are, with no format or quoting applied. exec keeps the PID, so the program still
// leads the foreground group the shell was given.
std::vector<std::string> AfterShellLines(const std::string& lines, std::vector<std::string> argv) {
  std::vector<std::string> out = {"/bin/sh", "-c", "printf '%s' \"$0\"; exec \"$@\"", lines};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

// Compares the present settings with those taken before the fork; an empty result means that flags
// and control characters are all the same. Each difference reads like "c_cc[6] 1 -> 0; ".
std::string TerminalSession::SettingsDifference() const {
  std::optional<termios> now = SettingsNow();
  if (!now) return "the terminal's settings can't be read";
  std::string diff;
  auto flags = [&diff](const char* name, tcflag_t a, tcflag_t b) {
    if (a != b) {
      char text[96];
      std::snprintf(text, sizeof text, "%s 0x%x -> 0x%x; ", name, static_cast<unsigned>(a),
                    static_cast<unsigned>(b));
      diff += text;
    }
  };
  flags("c_iflag", before_.c_iflag, now->c_iflag);
  flags("c_oflag", before_.c_oflag, now->c_oflag);
  flags("c_cflag", before_.c_cflag, now->c_cflag);
  flags("c_lflag", before_.c_lflag, now->c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (before_.c_cc[i] != now->c_cc[i]) {
      char text[64];
      std::snprintf(text, sizeof text, "c_cc[%d] %d -> %d; ", i, before_.c_cc[i], now->c_cc[i]);
      diff += text;
    }
  }
  return diff;
}

}  // namespace fhk::e2e

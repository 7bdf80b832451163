// The terminal device under a real pseudo-terminal, through the console
// layer (terminal_probe): what the screen shows, how keys arrive, and that
// the terminal is left as it was on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "terminal_harness_posix.h"

namespace fhk::e2e {
namespace {

const char* const kProbe = FHK_TERMINAL_PROBE;
const char* const kKeycodes = FHK_KEYCODES;
const char* const kTitle = "Futamhossz-kódolás";

std::unique_ptr<TerminalSession> Start(const std::string& scenario, SessionOptions options = {}) {
  if (options.environment.empty()) options.environment.push_back("LC_ALL=C.UTF-8");
  return std::make_unique<TerminalSession>(std::vector<std::string>{kProbe, scenario}, options);
}

// Lines a shell left on the terminal before the probe started.
const char* const kShellLines = "shell line 1\nshell line 2\n";

std::unique_ptr<TerminalSession> StartAfterShellLines(const std::string& scenario,
                                                      SessionOptions options = {}) {
  if (options.environment.empty()) options.environment.push_back("LC_ALL=C.UTF-8");
  return std::make_unique<TerminalSession>(AfterShellLines(kShellLines, {kProbe, scenario}),
                                           options);
}

// The user's own screen as the shell left it: its two lines untouched, in
// the terminal's own colours.
void ExpectShellLinesIntact(const VirtualScreen& s) {
  EXPECT_FALSE(s.alternate_screen_shown());
  EXPECT_EQ(s.RowText(1), "shell line 1");
  EXPECT_EQ(s.RowText(2), "shell line 2");
  EXPECT_EQ(s.Cell(1, 1).bg, Colour::Default());
  EXPECT_EQ(s.Cell(80, 2).bg, Colour::Default());
}

// While the panel shows: on the alternate screen, with a cursor that stands
// out on light grey.
void ExpectProgramScreen(const VirtualScreen& s) {
  EXPECT_TRUE(s.alternate_screen_shown());
  EXPECT_EQ(s.cursor_colour(), "#000000");
}

// Waiting for keys or a resize, as an idle program does.
bool BlockedInPoll(const TerminalSession& session) {
  std::optional<long> call = session.BlockedSystemCall();
  return call && (*call == SYS_poll || *call == SYS_ppoll);
}

// Every visible cell: grey inside the panel (the top-left `columns` x `rows`
// of the terminal), the terminal's own colours outside it.
bool PanelIsExactly(const VirtualScreen& s, int columns, int rows) {
  for (int r = 1; r <= s.rows(); ++r) {
    for (int c = 1; c <= s.columns(); ++c) {
      ScreenCell cell = s.Cell(c, r);
      bool inside = c <= columns && r <= rows;
      if (inside != IsBlackOnLightGrey(cell)) return false;
      if (!inside && (cell.bg != Colour::Default() || cell.text != " ")) return false;
    }
  }
  return true;
}

bool AllBlackOnLightGrey(const VirtualScreen& s, int columns, int rows) {
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      if (!IsBlackOnLightGrey(s.Cell(c, r))) return false;
    }
  }
  return true;
}

// The end every test checks: how the process ended, and the terminal as it
// was (settings, cursor shown).
void ExpectEndAndRestored(TerminalSession& session, const ProcessEnd& expected) {
  EXPECT_EQ(EndDifference(session, expected), "") << "screen:\n" << session.screen().RowText(1);
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_FALSE(session.screen().alternate_screen_shown());
  EXPECT_EQ(session.screen().cursor_colour(), "");
}

TEST(TerminalDeviceE2eTest, MessageScreenInBlackOnLightGreyWithCodePageLetters) {
  auto session = Start("message");
  // "ready" and then its line break: the cursor below it.
  ASSERT_TRUE(session->WaitUntil([](const VirtualScreen& v) {
    return v.Contains("ready") && v.cursor_row() == 4;
  })) << "cursor at "
      << session->screen().cursor_column() << "," << session->screen().cursor_row();
  const VirtualScreen& s = session->screen();
  EXPECT_EQ(s.RowText(1), std::string(31, ' ') + kTitle);
  EXPECT_TRUE(AllBlackOnLightGrey(s, 80, 25));
  // Control bytes are shown as the code page's graphic characters.
  EXPECT_EQ(s.RowText(2), "ctl:☺☻♥♦♣♠○♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_TRUE(s.cursor_visible());
  // No sequence leaves the terminal hidden-cursor or wrap-less between updates,
  // and the raw mode is on while the program waits.
  EXPECT_NE(session->SettingsDifference(), "");
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, SmallerTerminalUsesTheWholeOfIt) {
  SessionOptions options;
  options.columns = 40;
  options.rows = 10;
  auto session = Start("message", options);
  ASSERT_TRUE(session->WaitForText("ready"));
  const VirtualScreen& s = session->screen();
  // The 80x25 window doesn't fit: the window at start (the whole terminal)
  // stays, and the centred title wraps at its right edge.
  EXPECT_EQ(s.RowText(1), std::string(31, ' ') + "Futamhoss");
  EXPECT_EQ(s.RowText(2), "z-kódolás");
  EXPECT_TRUE(AllBlackOnLightGrey(s, 40, 10));
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, LargerTerminalOnlyTheTopLeft80x25TurnsGrey) {
  for (auto [columns, rows] : {std::pair{100, 30}, {500, 200}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    SessionOptions options;
    options.columns = columns;
    options.rows = rows;
    auto session = Start("message", options);
    ASSERT_TRUE(session->WaitForText("ready"));
    ASSERT_TRUE(
        session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 80, 25); }));
    session->Type("x");
    ExpectEndAndRestored(*session, ExitedWith(0));
  }
}

TEST(TerminalDeviceE2eTest, ScrollingInsideWideAndNarrowWindows) {
  auto session = Start("scroll");
  ASSERT_TRUE(session->WaitForText("done"));
  const VirtualScreen& s = session->screen();
  // Full width, rows 5-8: six lines, the last four stay (the last line break
  // scrolled once more).
  EXPECT_EQ(s.RowText(5), "wide 4");
  EXPECT_EQ(s.RowText(6), "wide 5");
  EXPECT_EQ(s.RowText(7), "wide 6");
  EXPECT_EQ(s.RowText(8), "");
  EXPECT_EQ(s.RowText(4), "") << "nothing scrolled out of the window";
  EXPECT_TRUE(IsBlackOnLightGrey(s.Cell(1, 8)));
  // Narrow: columns 30-50 of rows 12-14; the marks beside it stay.
  EXPECT_EQ(s.Text(29, 12, 23), "<narrow 4             >");
  EXPECT_EQ(s.Text(29, 13, 23), "<narrow 5             >");
  EXPECT_EQ(s.Text(29, 14, 23), "<                     >");
  EXPECT_EQ(s.Cell(30, 12).bg, Colour::Indexed(4)) << "blue (PC 1) is ANSI 4";
  EXPECT_EQ(s.Cell(30, 12).fg, Colour::Indexed(11)) << "yellow (PC 14) is bright ANSI 3";
  EXPECT_TRUE(IsBlackOnLightGrey(s.Cell(28, 12)));
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, KeysArriveAsTheirCodes) {
  auto session = Start("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  struct Case {
    std::string keys;
    std::string codes;
  };
  const Case kCases[] = {
      {"a", "97 "},
      {std::string(keys::kUp), "0 72 "},
      {std::string(keys::kF1), "0 59 "},
      {std::string(keys::kShiftTab), "0 15 "},
      {"\x1b[1;5D", "0 115 "},  // Ctrl+Left
      {"\x1bx", "0 45 "},       // Alt+x
      {"\n", "10 "},            // Ctrl+Enter
      {"á", "160 "},
      {"\x1b[99~\x1b[<0;1;1M€b", "98 "},  // nothing from the garbage
      {std::string(keys::kEsc), "27 "},   // alone, after the quiet gap
      {"\x13\x1a", "19 26 "},             // Ctrl+S, Ctrl+Z arrive as keys
  };
  std::string expected;
  for (const Case& c : kCases) {
    session->Type(c.keys);
    expected += c.codes;
    const std::string shown =
        expected.substr(0, expected.size() - 1);  // RowText drops the last blank
    ASSERT_TRUE(session->WaitUntil([&](const VirtualScreen& s) { return s.RowText(2) == shown; }))
        << "typed " << c.codes << "; row 2: " << session->screen().RowText(2);
  }
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, ResizesShowTheTopLeftOfTheBufferWithNoStaleCell) {
  auto session = Start("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  ASSERT_TRUE(session->WaitUntil([&](const VirtualScreen&) { return BlockedInPoll(*session); }));
  // The terminal keeps what it showed (no clearing): every cell must still
  // come out right. The buffer stays 80x25, centred title and all.
  struct Step {
    int columns, rows;
  };
  for (Step step : {Step{60, 20}, Step{90, 28}, Step{1, 1}, Step{80, 25}, Step{500, 200}}) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
    std::optional<long> writes_before = session->WriteCalls();
    ASSERT_TRUE(writes_before.has_value());
    session->Resize(step.columns, step.rows);
    const int columns = std::min(step.columns, 80);
    const int rows = std::min(step.rows, 25);
    // A screen cut down by the terminal alone can already look right (1x1
    // shows just the grey corner) before the program has seen the resize:
    // the wait is over only once the repaint has been written, too.
    ASSERT_TRUE(session->WaitUntil([&](const VirtualScreen& s) {
      return session->WriteCalls() >= *writes_before + 2 && PanelIsExactly(s, columns, rows) &&
             (step.columns < 42 || s.Contains("keys")) && BlockedInPoll(*session);
    }));
    if (step.columns >= 42) {
      EXPECT_EQ(session->screen().RowText(1), std::string(38, ' ') + "keys");
    }
    // The signal handler's wake-up, and the repaint in one write.
    EXPECT_EQ(session->WriteCalls(), *writes_before + 2);
  }
  session->Type("a");
  ASSERT_TRUE(session->WaitForText("97"));
  EXPECT_EQ(session->screen().cursor_row(), 2);
  EXPECT_EQ(session->screen().cursor_column(), 4);
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, ResizeStormDuringAKeyWait) {
  auto session = Start("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  // Hundreds of resizes, from 1x1 to 500x200, faster than the program can
  // draw; the screen must settle on the last size.
  for (int i = 0; i < 300; ++i) session->Resize(1 + (i * 37) % 500, 1 + (i * 13) % 200);
  session->Resize(100, 30);
  ASSERT_TRUE(session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 80, 25); }));
  EXPECT_EQ(session->screen().RowText(1), std::string(38, ' ') + "keys");
  session->Type("a");
  ASSERT_TRUE(session->WaitForText("97"));
  // Then it waits without spinning: blocked in poll.
  ASSERT_TRUE(session->WaitUntil([&](const VirtualScreen&) { return BlockedInPoll(*session); }));
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, NothingIsShownBeforeTheFirstFrameEvenAfterAResize) {
  // A terminal type that is asked nothing and gets no keyboard protocol:
  // those have tests of their own.
  SessionOptions options;
  options.environment = {"LC_ALL=C.UTF-8", "TERM=dumb"};
  auto session = StartAfterShellLines("pause-first", options);
  ASSERT_TRUE(session->WaitForText("pausing"));
  session->Resize(60, 20);
  ASSERT_TRUE(session->WaitForText("keys"));
  ASSERT_TRUE(session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 60, 20); }));
  EXPECT_TRUE(session->screen().alternate_screen_shown());
  // The program's first bytes are its first frame, with the alternate
  // screen at its head (no cursor colour: nothing could give it back).
  const std::string& out = session->output();
  std::size_t at = out.find("pausing");
  std::size_t first_escape = out.find('\x1b', at);
  ASSERT_NE(first_escape, std::string::npos);
  EXPECT_EQ(out.substr(at, first_escape - at).find_first_not_of("pausing\r\n"), std::string::npos);
  const std::string head = "\x1b[?1049h\x1b[?25l";
  EXPECT_EQ(out.substr(first_escape, head.size()), head);
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
  ExpectShellLinesIntact(session->screen());
  EXPECT_EQ(session->screen().RowText(3), "pausing");
}

TEST(TerminalDeviceE2eTest, ResizeDuringAPauseRedrawsAtOnce) {
  auto session = Start("sleep");
  ASSERT_TRUE(session->WaitForText("sleeping"));
  session->Resize(70, 20, /*clear=*/true);
  ASSERT_TRUE(session->WaitUntil(
      [](const VirtualScreen& s) { return s.Contains(kTitle) && PanelIsExactly(s, 70, 20); }));
  EXPECT_FALSE(session->screen().Contains("awake")) << "redrawn during the pause, not after it";
  // A key typed during the pause waits for the next read.
  session->Type("a");
  ASSERT_TRUE(session->WaitForText("awake"));
  ASSERT_TRUE(session->WaitForText("97"));
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

struct WayOut {
  const char* name;
  const char* keys;  // typed, or nothing
  int signal;        // sent, or 0
  ProcessEnd end;
};

class WayOutTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(WayOutTest, TerminalAndTheUsersScreenAreRestored) {
  const WayOut& w = GetParam();
  auto session = StartAfterShellLines("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  ExpectProgramScreen(session->screen());
  EXPECT_FALSE(session->screen().Contains("shell line"));
  if (w.keys != nullptr) session->Type(w.keys);
  if (w.signal != 0) session->Signal(w.signal);
  ExpectEndAndRestored(*session, w.end);
  ExpectShellLinesIntact(session->screen());
  EXPECT_EQ(session->screen().RowText(3), "");
  EXPECT_EQ(session->screen().cursor_row(), 3);
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutTest,
                         ::testing::Values(WayOut{"NormalEnd", "q", 0, ExitedWith(0)},
                                           WayOut{"CtrlCTyped", "ab\x03", 0, KilledBy(SIGINT)},
                                           WayOut{"CtrlCAfterAnEscape", "\x1b\x03", 0,
                                                  KilledBy(SIGINT)},
                                           WayOut{"SigInt", nullptr, SIGINT, KilledBy(SIGINT)},
                                           WayOut{"SigTerm", nullptr, SIGTERM, KilledBy(SIGTERM)},
                                           WayOut{"SigHup", nullptr, SIGHUP, KilledBy(SIGHUP)},
                                           WayOut{"SigQuit", nullptr, SIGQUIT, KilledBy(SIGQUIT)}),
                         [](const ::testing::TestParamInfo<WayOut>& p) { return p.param.name; });

TEST(TerminalDeviceE2eTest, FatalReportComesAfterTheTerminalIsRestored) {
  auto session = StartAfterShellLines("fatal");
  ASSERT_TRUE(session->WaitForText("ready"));
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(201));
  const VirtualScreen& s = session->screen();
  ExpectShellLinesIntact(s);
  ASSERT_TRUE(s.Contains("Runtime error 201 at $"));
  // Below the shell's lines, in the terminal's own colours.
  EXPECT_TRUE(s.RowText(3).rfind("Runtime error 201 at $", 0) == 0) << s.RowText(3);
  EXPECT_EQ(s.Cell(1, 3).bg, Colour::Default());
  EXPECT_EQ(s.Cell(1, 3).fg, Colour::Default());
}

TEST(TerminalDeviceE2eTest, FaultIsReportedWithTheTerminalRestored) {
  auto session = StartAfterShellLines("fault");
  ASSERT_TRUE(session->WaitForText("ready"));
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(216));
  ExpectShellLinesIntact(session->screen());
  EXPECT_TRUE(session->screen().RowText(3).starts_with("Runtime error 216 at $"));
}

TEST(TerminalDeviceE2eTest, AbortLeavesTheTerminalRestored) {
  auto session = StartAfterShellLines("abort");
  ASSERT_TRUE(session->WaitForText("ready"));
  session->Type("x");
  ExpectEndAndRestored(*session, KilledBy(SIGABRT));
  ExpectShellLinesIntact(session->screen());
}

TEST(TerminalDeviceE2eTest, TheProgramRunsAsAShellsForegroundJob) {
  // As a shell starts it: leading a process group of its own in the
  // terminal's foreground, its parent in another group of the same session.
  // A group without such a parent is orphaned, and the kernel throws its
  // stop signals away: stopping from outside could not be tested.
  auto session = StartAfterShellLines("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  std::optional<TerminalSession::Job> job = session->ProgramJob();
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->group, job->program);
  EXPECT_EQ(job->foreground, job->group);
  EXPECT_EQ(job->parent, session->pid());
  EXPECT_EQ(job->parent_session, job->session);
  EXPECT_NE(job->parent_group, job->group);
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, StopFromOutsideRestoresAndContinueResumes) {
  auto session = StartAfterShellLines("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  session->Signal(SIGTSTP);
  ASSERT_TRUE(session->WaitUntil([&](const VirtualScreen&) {
    return session->SettingsDifference().empty();
  })) << "stopped in raw mode: "
      << session->SettingsDifference();
  // Stopped, it leaves the user's screen to the user.
  ASSERT_TRUE(
      session->WaitUntil([](const VirtualScreen& s) { return !s.alternate_screen_shown(); }));
  ExpectShellLinesIntact(session->screen());
  EXPECT_EQ(session->screen().cursor_colour(), "");
  session->Resize(70, 20);
  // Only once it has really stopped: a stop that comes after the continue
  // would throw the continue away, and the program would stay stopped.
  ASSERT_TRUE(session->WaitUntil([&](const VirtualScreen&) { return session->ProgramStopped(); }));
  session->Signal(SIGCONT);
  // Raw again, and the screen drawn again.
  ASSERT_TRUE(session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 70, 20); }));
  ExpectProgramScreen(session->screen());
  EXPECT_NE(session->SettingsDifference(), "");
  session->Type("a");
  ASSERT_TRUE(session->WaitForText("97"));
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, TheCursorColourIsSetOnlyWhereItCanBeGivenBack) {
  struct Case {
    const char* term;
    const char* reported;  // the terminal's answer to OSC 12 ; ? (empty: none)
    const char* during;    // the cursor colour while the panel shows
    const char* after;     // and after the end (empty: the terminal's own, by OSC 112)
  } cases[] = {
      // The colour reported is given back as it was, even where the reset
      // control is ignored.
      {"xterm-256color", "rgb:1234/5678/9abc", "#000000", "rgb:1234/5678/9abc"},
      {"rxvt-unicode-256color", "rgb:ffff/ffff/ffff", "#000000", "rgb:ffff/ffff/ffff"},
      // No answer: the reset control where it is known to work...
      {"xterm-256color", "", "#000000", ""},
      {"foot", "", "#000000", ""},
      // ... and no colour at all where it is not.
      {"rxvt-unicode-256color", "", "", ""},
      {"screen", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.reported);
    SessionOptions options;
    options.environment = {"LC_ALL=C.UTF-8", std::string("TERM=") + c.term,
                           "TMUX=", "VTE_VERSION=", "COLORTERM="};
    options.cursor_colour = c.reported;
    auto session = Start("keys", options);
    ASSERT_TRUE(
        session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 80, 25); }));
    EXPECT_EQ(session->screen().cursor_colour(), c.during);
    session->Type("q");
    std::optional<ProcessEnd> end = session->WaitForExit();
    ASSERT_EQ(end, ExitedWith(0));
    EXPECT_EQ(session->screen().cursor_colour(), c.after);
    const bool set = std::string_view(c.during) != "";
    EXPECT_EQ(session->output().find("\x1b]12;#000000") != std::string::npos, set);
    EXPECT_EQ(session->output().find("\x1b]112") != std::string::npos,
              set && std::string_view(c.reported).empty());
  }
}

TEST(TerminalDeviceE2eTest, AnotherProgramGetsTheUsersModeAndTheScreenIsDrawnAfresh) {
  auto session = StartAfterShellLines("child");
  ASSERT_TRUE(session->WaitForText("released"));
  EXPECT_EQ(session->SettingsDifference(), "") << "the other program must get the user's mode";
  // ... and the user's screen and cursor colour, below the shell's lines.
  ExpectShellLinesIntact(session->screen());
  EXPECT_EQ(session->screen().cursor_colour(), "");
  EXPECT_EQ(session->screen().RowText(3), "released");
  session->Type("xyz\r");  // echoed by the terminal in the user's mode
  ASSERT_TRUE(session->WaitForText("reclaimed"));
  EXPECT_NE(session->SettingsDifference(), "");
  // The same message screen again on the program's screen: every cell is
  // drawn, none trusted.
  ExpectProgramScreen(session->screen());
  EXPECT_FALSE(session->screen().Contains("xyz"));
  EXPECT_TRUE(AllBlackOnLightGrey(session->screen(), 80, 25));
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(0));
  ExpectShellLinesIntact(session->screen());
  EXPECT_EQ(session->screen().RowText(4), "xyz");
}

TEST(TerminalDeviceE2eTest, TerminalWithoutAnAlternateScreenIsDrawnOnDirectly) {
  SessionOptions options;
  options.alternate_screen = false;
  auto session = StartAfterShellLines("keys", options);
  // The panel covers the shell's lines, as it must without a second screen.
  ASSERT_TRUE(session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 80, 25); }));
  EXPECT_EQ(session->screen().cursor_colour(), "#000000");
  session->Resize(60, 20);
  ASSERT_TRUE(session->WaitUntil([](const VirtualScreen& s) { return PanelIsExactly(s, 60, 20); }));
  session->Type("a");
  ASSERT_TRUE(session->WaitForText("97"));
  session->Type("q");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, KeysFromAPipeAndTheirEnd) {
  SessionOptions options;
  options.keys_through_pipe = true;
  auto session = Start("keys", options);
  ASSERT_TRUE(session->WaitForText("keys"));
  session->Type("a\x1b[A");
  ASSERT_TRUE(session->WaitForText("97 0 72")) << session->screen().RowText(2);
  session->CloseInput();
  EXPECT_EQ(EndDifference(*session, ExitedWith(1)), "");
  EXPECT_TRUE(session->screen().Contains("fhk: input ended while waiting for a key"));
}

TEST(TerminalDeviceE2eTest, CtrlCFromAPipeInterrupts) {
  SessionOptions options;
  options.keys_through_pipe = true;
  auto session = Start("keys", options);
  ASSERT_TRUE(session->WaitForText("keys"));
  session->Type("\x03");
  ExpectEndAndRestored(*session, KilledBy(SIGINT));
}

TEST(TerminalDeviceE2eTest, OutputThatIsNotATerminalGetsNoByte) {
  SessionOptions options;
  options.output_through_pipe = true;
  auto session = Start("keys", options);
  // Keys still come from the terminal, in raw mode.
  ASSERT_TRUE(session->WaitUntil(
      [&](const VirtualScreen&) { return !session->SettingsDifference().empty(); }));
  session->Type("a\x1b[Aq");
  ExpectEndAndRestored(*session, ExitedWith(0));
  EXPECT_EQ(session->piped_output(), "");
  EXPECT_EQ(session->output(), "");
}

TEST(TerminalDeviceE2eTest, TerminalThatDisappearsEndsAsAHangUp) {
  auto session = Start("keys");
  ASSERT_TRUE(session->WaitForText("keys"));
  session->CloseTerminal();
  std::optional<ProcessEnd> end = session->WaitForExit();
  ASSERT_TRUE(end.has_value()) << "the program must not hang or spin";
  EXPECT_EQ(*end, KilledBy(SIGHUP)) << Describe(*end);
}

TEST(TerminalDeviceE2eTest, TerminalThatDisappearsWhileHangUpsAreIgnored) {
  auto session = Start("keys-nohup");
  ASSERT_TRUE(session->WaitForText("keys"));
  session->CloseTerminal();
  std::optional<ProcessEnd> end = session->WaitForExit();
  ASSERT_TRUE(end.has_value()) << "reading a terminal that is gone must not spin";
  EXPECT_EQ(*end, KilledBy(SIGHUP)) << Describe(*end);
}

// A terminal in ISO 8859-2, through a locale built for the test.
class Latin2TerminalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir_template[] = "/tmp/fhk-locale-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) return;
    locale_dir_ = dir_template;
    std::string command =
        "localedef -i hu_HU -f ISO-8859-2 " + locale_dir_ + "/hu_HU.ISO-8859-2 >/dev/null 2>&1";
    built_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    if (!locale_dir_.empty()) std::system(("rm -rf " + locale_dir_).c_str());
  }
  void SetUp() override {
    ASSERT_TRUE(built_) << "localedef could not build hu_HU.ISO-8859-2 (package locales)";
  }
  static SessionOptions Options() {
    SessionOptions options;
    options.utf8 = false;
    options.environment = {"LOCPATH=" + locale_dir_, "LC_ALL=hu_HU.ISO-8859-2"};
    return options;
  }
  static inline std::string locale_dir_;
  static inline bool built_ = false;
};

TEST_F(Latin2TerminalTest, LettersShownAndTypedInTheLocalesCharset) {
  auto session = Start("message", Options());
  ASSERT_TRUE(session->WaitForText("ready"));
  // The title in ISO 8859-2 (ó = F3, á = E1), not in UTF-8.
  const std::string& out = session->output();
  EXPECT_NE(out.find("Futamhossz-k\xF3"
                     "dol\xE1s"),
            std::string::npos);
  // Graphic characters the charset lacks are sent as '?', never as control
  // bytes; § it has (A7, which the emulator's 7-bit view shows as ').
  EXPECT_EQ(session->screen().RowText(2),
            "ctl:" + std::string(16, '?') + "'" + std::string(11, '?'));
  session->Type("x");
  ExpectEndAndRestored(*session, ExitedWith(0));

  auto keys = Start("keys", Options());
  ASSERT_TRUE(keys->WaitForText("keys"));
  keys->Type("\xe1\xf5\xfb");  // á ő ű in ISO 8859-2
  ASSERT_TRUE(keys->WaitForText("160 139 251")) << keys->screen().RowText(2);
  keys->Type("q");
  ExpectEndAndRestored(*keys, ExitedWith(0));
}

TEST(TerminalDeviceE2eTest, OneByOneTerminal) {
  SessionOptions options;
  options.columns = 1;
  options.rows = 1;
  auto session = Start("keys", options);
  ASSERT_TRUE(
      session->WaitUntil([](const VirtualScreen& s) { return IsBlackOnLightGrey(s.Cell(1, 1)); }));
  session->Type("a\x1b[Aq");
  ExpectEndAndRestored(*session, ExitedWith(0));
}

std::size_t Occurrences(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
  return n;
}

TEST(TerminalDeviceE2eTest, KeyCodeDumpShowsTheKeyboardProtocolInUse) {
  struct Case {
    const char* term;
    bool kitty;
    const char* says;
    std::string alt_keypad_65;           // Alt held, keypad 6, keypad 5, Alt released
    std::vector<std::string> alt_enter;  // the main Enter with Alt, in each form
    std::string q;
  } cases[] = {
      {"xterm-kitty",
       true,
       "Asked the terminal for the kitty keyboard protocol",
       "\x1b[57443;3u\x1b[57405;3u\x1b[57405;3:3u\x1b[57404;3u\x1b[57404;3:3u\x1b[57443;1:3u",
       {"\x1b[13;3u", "\x1b\r"},
       "\x1b[113u"},
      {"xterm-256color",
       false,
       "Asked the terminal for xterm's modifyOtherKeys",
       "",
       {"\x1b[27;3;13~", "\x1b\r"},
       "q"},
      {"dumb",
       false,
       "Asked the terminal for nothing but plain terminal keys",
       "",
       {"\x1b\r"},
       "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    SessionOptions options;
    options.kitty_keyboard = c.kitty;
    options.environment = {"LC_ALL=C.UTF-8", std::string("TERM=") + c.term};
    TerminalSession session({kKeycodes}, options);
    ASSERT_TRUE(session.WaitForText(c.says));
    if (!c.alt_keypad_65.empty()) {
      session.Type(c.alt_keypad_65);
      ASSERT_TRUE(session.WaitForText("codes 65"));
    }
    session.Type("\x1b[1;3A");  // Alt+Up in xterm's form
    ASSERT_TRUE(session.WaitForText("codes 8"));
    // Alt with the main Enter is an extended key of its own, as Alt with
    // the keypad's Enter is.
    for (std::size_t i = 0; i < c.alt_enter.size(); ++i) {
      SCOPED_TRACE(i);
      session.Type(c.alt_enter[i]);
      ASSERT_TRUE(session.WaitUntil([&](const VirtualScreen&) {
        return Occurrences(session.output(), "codes 0 166") == i + 1;
      })) << session.output();
    }
    session.Type(c.q);
    EXPECT_EQ(EndDifference(session, ExitedWith(0)), "");
    if (c.kitty) {
      EXPECT_EQ(Occurrences(session.output(), "\x1b[>27u"), 1u);
      EXPECT_EQ(Occurrences(session.output(), "\x1b[<u"), 1u);
    }
  }
}

}  // namespace
}  // namespace fhk::e2e

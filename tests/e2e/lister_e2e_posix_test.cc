// The real lister Vendrako.exe in a pseudo-terminal: started by a real fhk
// run as users meet it, on its own with files that are and are not .fhk
// files, and with its standard output piped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/test_sources.h"
#include "hex.h"
#include "lister_scenario_text.h"
#include "scenario_files.h"
#include "terminal_harness_posix.h"

namespace fhk::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;

const char* const kFhk = FHK_PROGRAM;
const char* const kLister = FHK_LISTER;

std::string Lines(int count) { return NumberedLines(count, "\n"); }

// The cells that UTF-8 `text` takes.
int Cells(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char b) { return (b & 0xC0) != 0x80; }));
}

class ListerScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fhk_lister_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    session_.reset();
    fs::permissions(work_, fs::perms::owner_all);
    fs::remove_all(work_);
  }

  TerminalSession& Start(std::vector<std::string> argv, SessionOptions options = {}) {
    options.working_directory = work_;
    options.environment.push_back("LC_ALL=C.UTF-8");
    options.environment.push_back("PATH=/usr/bin:/bin");
    session_ = std::make_unique<TerminalSession>(std::move(argv), options);
    return *session_;
  }

  // Runs a shell command line in the work directory; how it ended.
  std::optional<ProcessEnd> Shell(const std::string& command) {
    TerminalSession& s = Start({"/bin/bash", "-c", command});
    return s.WaitForExit(std::chrono::seconds(60));
  }

  // Takes fhk from its prompt (`answer`, Enter) to the lister screen; false
  // when a screen does not come in time.
  bool ReachListerScreen(TerminalSession& s, const std::string& answer = "Proba") {
    if (!s.WaitForText("A tömörítendő fájl (Proba):")) return false;
    if (answer != "Proba") s.Type(answer);
    s.Type(keys::kEnter);
    if (!s.WaitForText("\"" + answer + "\" fájl konverziója")) return false;
    s.Type("x");
    if (!s.WaitForText("Futamhossz-kódolás után")) return false;
    s.Type("x");
    return s.WaitForText("program indítása a \"" + answer + ".fhk\" fájlhoz");
  }

  bool RowIs(TerminalSession& s, int row, const std::string& text) {
    return s.WaitUntil([&](const VirtualScreen& v) { return v.RowText(row) == text; });
  }

  fs::path work_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(ListerScenario, TypicalFhkRunShowsTheFileInTheRealLister) {
  const std::string source = Lines(10000);
  WriteFile(work_ / "Proba", source);
  const std::string sizes = "Proba.fhk  " + Grouped(ModelEncoding(source).size()) + " → " +
                            Grouped(source.size()) + " bájt";
  TerminalSession& s = Start({kFhk});
  const VirtualScreen& v = s.screen();
  ASSERT_TRUE(ReachListerScreen(s));
  s.Type("x");

  // fhk finds the lister beside itself; its first screen is the text.
  ASSERT_TRUE(RowIs(s, 2, "line 1")) << v.RowText(2);
  ASSERT_TRUE(RowIs(s, 24, "line 23")) << v.RowText(24);
  EXPECT_TRUE(IsBlackOnLightGrey(v.Cell(1, 2)));
  EXPECT_TRUE(IsBlackOnLightGrey(v.Cell(80, 24)));
  // The whole file is read while no key comes: the sizes and the rows.
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& screen) {
    return screen.RowText(1).find(sizes) == 1 &&
           screen.RowText(1).find("Szöveg  sor 1/10 000") != std::string::npos;
  })) << v.RowText(1);
  EXPECT_EQ(v.RowText(25).find("F1 Súgó  Tab Nézet"), 0u);

  s.Type(keys::kTab);
  ASSERT_TRUE(
      RowIs(s, 2, "00000000  6C 69 6E 65 20 31 0A 6C  69 6E 65 20 32 0A 6C 69  line 1◙line 2◙li"));
  s.Type(keys::kTab);
  ASSERT_TRUE(RowIs(s, 2, "00000000  00                                                fejléc"));
  // A note stands black on bright white: readable in every palette, where
  // blue on the grey was not.
  EXPECT_EQ(v.Cell(61, 2).fg, Colour::Indexed(0));
  EXPECT_EQ(v.Cell(61, 2).bg, Colour::Indexed(15));
  ASSERT_TRUE(
      RowIs(s, 3, "00000001  6C 69 6E 65 20 31 0A 6C  69 6E 65 20 32 0A 6C 69  line 1◙line 2◙li"));
  s.Type(keys::kTab);
  ASSERT_TRUE(RowIs(s, 2, "line 1"));

  // Paging to the end: 23 rows a page, and the last page ends the file.
  std::string pages;
  for (int i = 0; i < 440; ++i) pages += keys::kPageDown;
  s.Type(pages);
  ASSERT_TRUE(RowIs(s, 24, "line 10000")) << v.RowText(24);
  ASSERT_TRUE(RowIs(s, 2, "line 9978"));
  s.Type(keys::kHome);
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  s.Type(keys::kEnd);
  ASSERT_TRUE(RowIs(s, 24, "line 10000"));

  // Esc ends the lister; fhk waits for its last key on its own screen.
  s.Type(keys::kEsc);
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& screen) {
    return screen.alternate_screen_shown() &&
           screen.Contains("program indítása a \"Proba.fhk\" fájlhoz") &&
           IsBlackOnLightGrey(screen.Cell(80, 25));
  }));
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(500)).has_value());
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(ListerScenario, EndingFhkWhileTheListerShowsEndsTheListerFirst) {
  WriteFile(work_ / "Proba", Lines(100));
  TerminalSession& s = Start(AfterShellLines("shell line\n", {kFhk}));
  ASSERT_TRUE(ReachListerScreen(s));
  const pid_t fhk = s.ProgramJob()->program;
  s.Type("x");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  const std::vector<pid_t> listers = ChildProcesses(fhk);
  ASSERT_EQ(listers.size(), 1u);
  // As `kill` from another terminal sends it: to fhk alone.
  kill(fhk, SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
  EXPECT_TRUE(kill(listers[0], 0) != 0 && errno == ESRCH) << "the lister still runs";
  // The shell's screen as it was, the terminal as it was.
  const VirtualScreen& v = s.screen();
  EXPECT_FALSE(v.alternate_screen_shown());
  EXPECT_EQ(v.RowText(1), "shell line");
  EXPECT_TRUE(v.cursor_visible());
  EXPECT_EQ(v.cursor_colour(), "");
}

TEST_F(ListerScenario, WithoutAnAlternateScreenTheShellStartsOnAFreshLine) {
  // GNU screen as Debian sets it up: xterm's alternate screen is ignored,
  // so the programs draw on the user's screen, and what they drew stays.
  WriteFile(work_ / "Proba", Lines(100));
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(100)));
  SessionOptions options;
  options.alternate_screen = false;
  options.ignores_mode_1049 = true;
  options.environment = {"TERM=screen", "STY=1234.pts-0.host"};
  // The viewer alone, and fhk with the viewer and its last key.
  TerminalSession& viewer = Start({kLister, "Proba.fhk"}, options);
  ASSERT_TRUE(viewer.WaitUntil([](const VirtualScreen& v) { return v.RowText(2) == "line 1"; }));
  viewer.Type("q");
  EXPECT_EQ(EndDifference(viewer, ExitedWith(0)), "");
  EXPECT_TRUE(CursorOnAFreshLineBelowEverything(viewer.screen()))
      << viewer.screen().cursor_column() << "," << viewer.screen().cursor_row();

  TerminalSession& s = Start({kFhk}, options);
  ASSERT_TRUE(ReachListerScreen(s));
  s.Type("x");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  s.Type("q");
  ASSERT_TRUE(s.WaitForText("program indítása a \"Proba.fhk\" fájlhoz"));
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  EXPECT_TRUE(CursorOnAFreshLineBelowEverything(s.screen()))
      << s.screen().cursor_column() << "," << s.screen().cursor_row();
}

TEST_F(ListerScenario, ASourceNamedLikeAnOptionIsShownByTheRealLister) {
  WriteFile(work_ / "-x", Lines(30));
  TerminalSession& s = Start({kFhk});
  ASSERT_TRUE(ReachListerScreen(s, "-x"));
  s.Type("x");
  // The lister takes -x.fhk for the file it is, not for an option.
  ASSERT_TRUE(RowIs(s, 2, "line 1")) << s.screen().RowText(1);
  EXPECT_NE(s.screen().RowText(1).find("-x.fhk"), std::string::npos) << s.screen().RowText(1);
  // Esc alone ends the lister: the next key goes only once fhk's own screen
  // is back, or it could come within Esc's quiet gap and make Alt+x.
  s.Type(keys::kEsc);
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return v.alternate_screen_shown() && v.Contains("program indítása a \"-x.fhk\" fájlhoz");
  }));
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// The viewer's layout on a `columns` x `rows` terminal, cell by cell: the
// top bar (black on cyan) with the place in its status line, which ends at
// its right end with the character set, the body (black
// on light grey) showing the file from `first_line` on, the bottom bar
// (black on cyan, key names bright white on black). Empty when it all holds;
// otherwise what differs.
std::string ViewerLayoutDifference(const VirtualScreen& v, int first_line,
                                   const std::string& place) {
  const Colour black = Colour::Indexed(0), cyan = Colour::Indexed(6);
  auto where = [](int c, int r) { return " at " + std::to_string(c) + "," + std::to_string(r); };
  const int columns = v.columns(), rows = v.rows();
  for (int r = 1; r <= rows; ++r) {
    const bool bar = r == 1 || r == rows;
    for (int c = 1; c <= columns; ++c) {
      const ScreenCell cell = v.Cell(c, r);
      const bool key_name = r == rows && cell.bg == black && cell.fg == Colour::Indexed(15);
      if (bar && !key_name && !(cell.fg == black && cell.bg == cyan)) return "no bar" + where(c, r);
      if (!bar && !IsBlackOnLightGrey(cell)) return "not grey" + where(c, r);
    }
    if (!bar && v.RowText(r) != "line " + std::to_string(first_line + r - 2)) {
      return "row " + std::to_string(r) + ": " + v.RowText(r);
    }
  }
  if (v.RowText(1).find(" Proba.fhk  ") != 0) return "top bar: " + v.RowText(1);
  if (v.RowText(1).find("  " + place + "  ") == std::string::npos ||
      v.Text(columns - 6, 1, 7) != " CP852 ") {
    return "place: " + v.RowText(1);
  }
  if (v.RowText(rows).find("F1 Súgó  Tab Nézet") != 0) return "bottom bar: " + v.RowText(rows);
  return "";
}

TEST_F(ListerScenario, TheViewerFillsTheTerminalAtEverySize) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  // A terminal that is asked nothing: the answers to the start-up queries
  // would come at a time of their own and turn a keyboard protocol on with
  // a write of its own, which the count of writes below must not meet.
  SessionOptions options;
  options.environment = {"TERM=dumb"};
  TerminalSession& s = Start({kLister, "Proba.fhk"}, options);
  const std::string place = "Szöveg  sor 1/1 000";
  ASSERT_TRUE(s.WaitForText(place));
  auto settled = [&](const VirtualScreen& v) {
    std::optional<long> call = s.BlockedSystemCall();
    return call && (*call == SYS_poll || *call == SYS_ppoll) &&
           ViewerLayoutDifference(v, 1, place).empty();
  };
  ASSERT_TRUE(s.WaitUntil(settled)) << ViewerLayoutDifference(s.screen(), 1, place);

  struct Step {
    int columns, rows;
  };
  for (Step step : {Step{100, 30}, Step{60, 20}, Step{1, 1}, Step{80, 25}}) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
    std::optional<long> writes_before = s.WriteCalls();
    ASSERT_TRUE(writes_before.has_value());
    s.Resize(step.columns, step.rows);
    // The terminal alone can make a screen that looks right (cut down to
    // 1x1): the wait ends only once the program has written its frame.
    auto redrawn = [&](const VirtualScreen& v) {
      if (s.WriteCalls() < *writes_before + 2) return false;
      if (step.rows == 1) return v.RowText(1) == "l" && IsBlackOnLightGrey(v.Cell(1, 1));
      return settled(v);
    };
    ASSERT_TRUE(s.WaitUntil(redrawn)) << ViewerLayoutDifference(s.screen(), 1, place);
    // The signal handler's wake-up and the new frame, in one write: the
    // terminal never shows a blank or stale frame in between.
    EXPECT_EQ(s.WriteCalls(), *writes_before + 2);
  }

  // A storm of resizes settles on the last size, and the viewer waits
  // without spinning.
  for (int i = 0; i < 200; ++i) s.Resize(1 + (i * 37) % 300, 1 + (i * 13) % 120);
  s.Resize(90, 28);
  ASSERT_TRUE(s.WaitUntil(settled)) << ViewerLayoutDifference(s.screen(), 1, place);

  // The keys still work, at the new size.
  s.Type(keys::kDown);
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return ViewerLayoutDifference(v, 2, "Szöveg  sor 2/1 000").empty();
  })) << ViewerLayoutDifference(s.screen(), 2, "Szöveg  sor 2/1 000");
  s.Type(keys::kEsc);
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  EXPECT_FALSE(s.screen().alternate_screen_shown());
}

// A terminal that reports 65535 x 65535 (or 1 x 65535) gets a buffer a
// console can have: the viewer shows its first screen in the top-left part
// and stays small, under an address-space limit that a buffer of the
// reported size would exceed many times over.
TEST_F(ListerScenario, ATerminalOfAnySizeGetsABoundedBuffer) {
#if defined(__SANITIZE_ADDRESS__)
  // The address-space limit leaves AddressSanitizer no room for its shadow.
  GTEST_SKIP() << "under AddressSanitizer";
#endif
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  for (const char* size : {"rows 65535 cols 65535", "rows 65535 cols 1"}) {
    SCOPED_TRACE(size);
    const std::string command =
        std::string("stty ") + size + " && ulimit -v 262144 && exec \"$0\" Proba.fhk";
    TerminalSession& s = Start({"/bin/sh", "-c", command, kLister});
    ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
      return v.alternate_screen_shown() && v.RowText(2).starts_with("l");
    })) << s.output().substr(0, 300);
    std::optional<TerminalSession::Job> job = s.ProgramJob();
    ASSERT_TRUE(job.has_value());
    const long peak_kib = PeakMemoryKib(job->program);
    EXPECT_GT(peak_kib, 0);
    EXPECT_LT(peak_kib, 64 * 1024);
    s.Type("q");
    EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  }
}

TEST_F(ListerScenario, TabKeepsThePlaceAcrossTheViews) {
  // Line 100 starts at data offset 783 (30Fh): in the hex row at 300h, and
  // in the records row of the same literals, from file offset 301h (after
  // the header).
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  for (int i = 0; i < 4; ++i) s.Type(keys::kPageDown);
  for (int i = 0; i < 7; ++i) s.Type(keys::kDown);
  ASSERT_TRUE(RowIs(s, 2, "line 100")) << s.screen().RowText(2);
  s.Type(keys::kTab);
  ASSERT_TRUE(
      RowIs(s, 2, "00000300  69 6E 65 20 39 38 0A 6C  69 6E 65 20 39 39 0A 6C  ine 98◙line 99◙l"))
      << s.screen().RowText(2);
  s.Type(keys::kTab);
  ASSERT_TRUE(
      RowIs(s, 2, "00000301  69 6E 65 20 39 38 0A 6C  69 6E 65 20 39 39 0A 6C  ine 98◙line 99◙l"))
      << s.screen().RowText(2);
  s.Type(keys::kTab);
  ASSERT_TRUE(RowIs(s, 2, "line 100")) << s.screen().RowText(2);
  // Backwards too, from a place moved to in the hex view: its row at 3C0h
  // (960) lies in line 119.
  s.Type(keys::kShiftTab);
  s.Type(keys::kShiftTab);
  for (int i = 0; i < 12; ++i) s.Type(keys::kDown);
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return v.RowText(2).find("000003C0") == 0;
  })) << s.screen().RowText(2);
  s.Type(keys::kShiftTab);
  ASSERT_TRUE(RowIs(s, 2, "line 119")) << s.screen().RowText(2);
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// On a wide terminal the hex view takes 32 bytes a row; repeated rows
// squeeze to `*` until the `*` key turns that off; high bytes stand out.
TEST_F(ListerScenario, WideHexRowsAndRepeatsSqueezedToAStar) {
  const std::string head = "Rows of 32 bytes, then zeros \x80\x01\x00"s;
  ASSERT_EQ(head.size(), 32u);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(head + std::string(32 * 50, '\0') + Lines(200)));
  SessionOptions wide;
  wide.columns = 150;
  TerminalSession& s = Start({kLister, "Proba.fhk"}, wide);
  ASSERT_TRUE(s.WaitForText("Tab Nézet"));
  s.Type(keys::kTab);
  std::string group = "00";
  for (int i = 1; i < 8; ++i) group += " 00";
  std::string zeros_row = group + "  " + group + "  " + group + "  " + group + "  ";
  for (int i = 0; i < 32; ++i) zeros_row += "°";
  ASSERT_TRUE(RowIs(s, 3, "00000020  " + zeros_row)) << s.screen().RowText(3);
  EXPECT_EQ(s.screen().RowText(4), "*");
  EXPECT_EQ(s.screen().RowText(5).substr(0, 21), "00000660  6C 69 6E 65");
  const std::string first = s.screen().RowText(2);
  EXPECT_EQ(first.substr(0, 21), "00000000  52 6F 77 73") << first;
  EXPECT_TRUE(first.ends_with("zeros Ç☺°")) << first;
  // 80h: its hex (column 101) and its cell (column 140) black on white.
  for (int column : {101, 140}) {
    const ScreenCell cell = s.screen().Cell(column, 2);
    EXPECT_EQ(cell.bg, Colour::Indexed(15)) << column << " " << Describe(cell.bg);
    EXPECT_EQ(cell.fg, Colour::Indexed(0)) << column << " " << Describe(cell.fg);
  }
  EXPECT_TRUE(IsBlackOnLightGrey(s.screen().Cell(98, 2)));
  s.Type("*");
  ASSERT_TRUE(RowIs(s, 4, "00000040  " + zeros_row)) << s.screen().RowText(4);
  s.Type("*");
  ASSERT_TRUE(RowIs(s, 4, "*")) << s.screen().RowText(4);
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// 100 MiB of zeros just before the end of the data take a few lines of the
// hex view: End, a percent and F5 come to the last screen, its last line
// the data's last row and the status line at 100 %.
TEST_F(ListerScenario, TheEndOfTheHexViewAfterALongRunOfZeros) {
  const std::uint64_t run = std::uint64_t{100} << 20;
  std::string fhk = "\0head"s;
  for (std::uint64_t left = run; left > 0;) {
    const std::uint64_t count = std::min<std::uint64_t>(left, 255);
    fhk += {'\0', static_cast<char>(count), '\0'};
    left -= count;
  }
  const std::string tail = Lines(10);
  WriteFile(work_ / "Proba.fhk", fhk + tail);
  const std::uint64_t size = 4 + run + tail.size();
  char last_row[32];
  const std::uint64_t last_row_offset = (size - 1) / 16 * 16;
  std::snprintf(last_row, sizeof last_row, "%08llX  ",
                static_cast<unsigned long long>(last_row_offset));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(s.WaitForText("Tab Nézet"));
  s.Type(keys::kTab);
  ASSERT_TRUE(RowIs(s, 4, "*")) << s.screen().RowText(4);
  for (const std::string& go :
       {std::string(keys::kEnd), "100%"s, std::string(keys::kF5) + "100%\r"}) {
    s.Type(keys::kHome);
    ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
      return v.RowText(2).starts_with("00000000  68 65 61 64");
    })) << s.screen().RowText(2);
    s.Type(go);
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return v.RowText(24).starts_with(last_row) && v.RowText(1).ends_with(" 100%  CP852");
    })) << go
        << "\n"
        << s.screen().RowText(1) << "\n"
        << s.screen().RowText(24);
  }
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// A long row is cut at the right edge with `>`, and Right moves half a
// screen, the column on the status line; F2 wraps it at the window's width
// and w cuts it again.
TEST_F(ListerScenario, LongRowsAreCutWithAMarkScrollHalfAScreenAndWrap) {
  std::string row;
  for (int i = 0; i < 20; ++i) row += "word" + std::to_string(10 + i) + " ";  // 7 cells each
  ASSERT_EQ(row.size(), 140u);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(row + "\nshort\n" + Lines(100)));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(RowIs(s, 2, row.substr(0, 79) + ">")) << s.screen().RowText(2);
  EXPECT_EQ(s.screen().Cell(80, 2).bg, Colour::Indexed(15));
  EXPECT_EQ(s.screen().RowText(3), "short");
  s.Type(keys::kRight);
  ASSERT_TRUE(RowIs(s, 2, row.substr(40, 79) + ">")) << s.screen().RowText(2);
  EXPECT_TRUE(s.screen().RowText(1).find("oszlop 41") != std::string::npos)
      << s.screen().RowText(1);
  s.Type(keys::kRight);
  ASSERT_TRUE(RowIs(s, 2, row.substr(80, 59))) << s.screen().RowText(2);
  s.Type(keys::kLeft);
  s.Type(keys::kLeft);
  ASSERT_TRUE(RowIs(s, 2, row.substr(0, 79) + ">")) << s.screen().RowText(2);
  s.Type(keys::kF2);
  ASSERT_TRUE(RowIs(s, 3, row.substr(80, 59))) << s.screen().RowText(3);
  EXPECT_EQ(s.screen().RowText(2), row.substr(0, 80));
  EXPECT_EQ(s.screen().RowText(4), "short");
  // Down moves by the wrapped row's lines: its second line at the top.
  s.Type(keys::kDown);
  ASSERT_TRUE(RowIs(s, 2, row.substr(80, 59))) << s.screen().RowText(2);
  s.Type("w");
  ASSERT_TRUE(RowIs(s, 2, row.substr(0, 79) + ">")) << s.screen().RowText(2);
  EXPECT_EQ(s.screen().RowText(3), "short");
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// --width 80: a file of 80-byte records without line feeds shows one
// record a row; a bad width is a usage error.
TEST_F(ListerScenario, ARecordWidthLinesUpRecordsOneARow) {
  const std::string records = FixedRecords(100);
  WriteFile(work_ / "records.fhk", ModelEncoding(records));
  TerminalSession& s = Start({kLister, "--width", "80", "records.fhk"});
  ASSERT_TRUE(RowIs(s, 2, records.substr(0, 80))) << s.screen().RowText(2);
  for (int r = 1; r < 23; ++r) EXPECT_TRUE(RowIs(s, 2 + r, records.substr(r * 80, 80))) << r;
  s.Type(keys::kEnd);
  ASSERT_TRUE(RowIs(s, 24, records.substr(99 * 80, 80))) << s.screen().RowText(24);
  EXPECT_TRUE(s.screen().RowText(1).find("sor 78/100") != std::string::npos)
      << s.screen().RowText(1);
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  auto end = Shell("'"s + kLister + "' --width=0 records.fhk");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(2));
  EXPECT_EQ(session_->screen().RowText(1), "Vendrako.exe: bad record width '0' (1 to 4096)");
}

// The mouse wheel scrolls three rows a notch; clicks do nothing and never
// arrive as keys. The mouse's reports and the hidden cursor belong to the
// viewer's screen: both are given back on every way out, and while it is
// stopped.
TEST_F(ListerScenario, TheMouseWheelScrollsAndTheMouseAndCursorComeBackOnEveryWayOut) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  auto viewer_shown = [](const VirtualScreen& v) {
    return v.RowText(2) == "line 1" && v.mouse_reports() && !v.cursor_visible();
  };
  {
    TerminalSession& s = Start({kLister, "Proba.fhk"});
    ASSERT_TRUE(s.WaitUntil(viewer_shown));
    EXPECT_NE(s.output().find("\x1b[?1006h"), std::string::npos) << "reports in the SGR form";
    s.Type("\x1b[<65;10;5M");
    ASSERT_TRUE(RowIs(s, 2, "line 4"));
    // Clicks, a drag and releases; 'q' is no key here: nothing happens.
    s.Type("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x1b[<2;81;17M\x1b[<2;81;17m");
    s.Type("\x1b[<65;10;5M\x1b[<65;10;5M");
    ASSERT_TRUE(RowIs(s, 2, "line 10"));
    s.Type("\x1b[<64;10;5M");
    ASSERT_TRUE(RowIs(s, 2, "line 7"));
    // Stopped with Ctrl+Z: the shell gets its mouse and cursor back.
    s.Type("\x1a");
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return s.ProgramStopped() && !v.mouse_reports() && v.cursor_visible();
    }));
    s.Signal(SIGCONT);
    ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
      return v.RowText(2) == "line 7" && v.mouse_reports() && !v.cursor_visible();
    }));
    session_.reset();
  }
  const struct {
    const char* name;
    std::string keys;
    int signal;
    ProcessEnd end;
  } kWaysOut[] = {
      {"q", "q", 0, ExitedWith(0)},
      {"Ctrl+C", std::string(keys::kCtrlC), 0, KilledBy(SIGINT)},
      {"SIGTERM", "", SIGTERM, KilledBy(SIGTERM)},
      {"SIGHUP", "", SIGHUP, KilledBy(SIGHUP)},
  };
  for (const auto& way : kWaysOut) {
    SCOPED_TRACE(way.name);
    TerminalSession& s = Start({kLister, "Proba.fhk"});
    ASSERT_TRUE(s.WaitUntil(viewer_shown));
    if (way.signal != 0) {
      s.Signal(way.signal);
    } else {
      s.Type(way.keys);
    }
    EXPECT_EQ(EndDifference(s, way.end), "");
    EXPECT_FALSE(s.screen().mouse_reports());
    EXPECT_TRUE(s.screen().cursor_visible());
    EXPECT_FALSE(s.screen().alternate_screen_shown());
  }
}

TEST_F(ListerScenario, LessKeysMoveAndTheHelpListsThem) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  // Each key from where the one before left the top row; 23 body rows.
  const struct {
    std::string keys;
    int top_line;
  } steps[] = {
      {"jjj", 4},   {"k", 3},     {"\r", 4},    {"y", 3},   {"d", 14},
      {"u", 3},     {"f", 26},    {" ", 49},    {"b", 26},  {"\x06", 49},
      {"\x02", 26}, {"\x04", 37}, {"\x15", 26}, {"G", 978}, {"g", 1},
  };
  for (const auto& step : steps) {
    s.Type(step.keys);
    ASSERT_TRUE(RowIs(s, 2, "line " + std::to_string(step.top_line)))
        << Hex(step.keys) << ": " << s.screen().RowText(2);
  }

  // F1 shows the help over the text; any key but the paging keys closes it.
  // A frame may reach the terminal in several reads: wait for all of it.
  s.Type(keys::kF1);
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return v.Contains("Súgó: a billentyűk") &&
           v.Contains("  F1  h                     ez a súgó") &&
           v.Contains("  F5                        ugrás: sor, 50%, bájt (1234b vagy 0x4D2)") &&
           v.RowText(25).find("↑↓ Lapozás  Esc Vissza") == 0;
  })) << s.screen().RowText(25);
  s.Type("x");
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  // h shows it too, and Esc closes it without ending the viewer.
  s.Type("h");
  ASSERT_TRUE(s.WaitForText("Súgó: a billentyűk"));
  // The help gone is what says Esc was taken alone: only then may the
  // next key go.
  s.Type(keys::kEsc);
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return !v.Contains("Súgó: a billentyűk") && v.RowText(2) == "line 1";
  }));
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(200)).has_value());

  // r and Ctrl+L send the whole screen again, though nothing changed.
  for (std::string_view redraw : {"r"sv, "\x0c"sv}) {
    const std::size_t before = s.output().size();
    s.Type(redraw);
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen&) {
      const std::string sent = s.output().substr(before);
      return sent.find("line 1") != std::string::npos && sent.find("line 23") != std::string::npos;
    })) << Hex(std::string(redraw));
    EXPECT_TRUE(RowIs(s, 24, "line 23"));
  }

  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// Go to: a number before g goes to that row, before % to that percent of
// the data (a file whose end is still being scanned), and F5 asks for a
// place: in the hex view a byte offset, 0x for hex.
TEST_F(ListerScenario, GoToARowAPercentAndAByteOffset) {
  // 1 000 000 lines, 15.9 MB: the middle byte lies in the line that starts
  // before it.
  const std::string data = Lines(1000000);
  const std::size_t middle = data.rfind('\n', data.size() / 2 - 1) + 1;
  const std::string middle_line = data.substr(middle, data.find('\n', middle) - middle);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(data));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  // The digits show on the bottom line as they are typed.
  s.Type("50");
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) { return v.RowText(25).starts_with("50  "); }))
      << s.screen().RowText(25);
  s.Type("g");
  ASSERT_TRUE(RowIs(s, 2, "line 50")) << s.screen().RowText(2);
  EXPECT_TRUE(s.WaitForText("F1 Súgó"));
  // A percent of the data once its size is known (before that, in a large
  // file, of the .fhk file: the runs of "0000" make it a little shorter).
  ASSERT_TRUE(s.WaitForText("sor 50/1 000 000")) << s.screen().RowText(1);
  s.Type("50%");
  ASSERT_TRUE(RowIs(s, 2, middle_line)) << s.screen().RowText(2);
  // Row 1234 of the text view, then byte 4D2h in the hex view.
  s.Type(keys::kHome);
  s.Type("1234G");
  ASSERT_TRUE(RowIs(s, 2, "line 1234")) << s.screen().RowText(2);
  s.Type(keys::kTab);
  s.Type(keys::kF5);
  ASSERT_TRUE(s.WaitForText("Ugrás (bájt, 50%, 1234b vagy 0x4D2):"));
  s.Type("0x4D2");
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return v.RowText(2).starts_with("000004D0  ");
  })) << s.screen().RowText(2);
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// The prompt shows the cursor while an answer is typed and hides it again;
// Esc leaves it with nothing moved, and a bad answer is said on the bottom
// line with nothing moved.
TEST_F(ListerScenario, TheGoToPromptEditsRefusesAndLeaves) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  EXPECT_FALSE(s.screen().cursor_visible());
  const std::string question = "Ugrás (sor, 50%, 1234b vagy 0x4D2):";
  s.Type(keys::kF5);
  s.Type("77");
  ASSERT_TRUE(RowIs(s, 25, question + " 77"));
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return v.cursor_visible() && v.cursor_row() == 25 && v.cursor_column() == Cells(question) + 4;
  })) << s.screen().cursor_row()
      << "," << s.screen().cursor_column();
  // Esc: the key bar again, no cursor, the same place; the lister goes on.
  s.Type(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("F1 Súgó"));
  EXPECT_TRUE(s.WaitUntil([](const VirtualScreen& v) { return !v.cursor_visible(); }));
  EXPECT_EQ(s.screen().RowText(2), "line 1");
  // Edited: Home, Del, and a digit inserted.
  s.Type(keys::kF5);
  s.Type("x30");
  s.Type(keys::kHome);
  s.Type(keys::kDelete);
  s.Type(keys::kRight);
  s.Type("2");
  ASSERT_TRUE(RowIs(s, 25, question + " 320"));
  s.Type(keys::kEnter);
  ASSERT_TRUE(RowIs(s, 2, "line 320")) << s.screen().RowText(2);
  // A bad answer.
  s.Type(keys::kF5);
  s.Type("12 sor");
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("Hibás hely: sorszám, 50%, bájt (1234b) vagy 0x4D2."));
  EXPECT_EQ(s.screen().RowText(2), "line 320");
  EXPECT_FALSE(s.screen().cursor_visible());
  s.Type("j");
  ASSERT_TRUE(RowIs(s, 2, "line 321"));
  EXPECT_TRUE(s.WaitForText("F1 Súgó"));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// The status line names the place; on a narrow terminal it drops whole
// fields, the least important first.
TEST_F(ListerScenario, TheStatusLineTellsThePlaceAtAnyWidth) {
  // 1 000 lines "line N\n", 8 893 bytes: line 24 starts at byte 175.
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(1000)));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(s.WaitForText("sor 1/1 000"));
  s.Type(keys::kPageDown);
  ASSERT_TRUE(RowIs(
      s, 1, " Proba.fhk  8 894 → 8 893 bájt        Szöveg  sor 24/1 000  bájt 175  4%  CP852"))
      << s.screen().RowText(1);
  // The status line ends one cell before the right edge.
  const struct {
    std::string keys;
    std::string status;
  } steps[] = {
      {"", "Szöveg  sor 24/1 000  4%"},
      {std::string(keys::kRight) + std::string(keys::kRight), "sor 24/1 000  oszlop 41  4%"},
      {std::string(keys::kTab), "Hexa  bájt 160  5%  CP852"},
      {std::string(keys::kTab), "Rekordok  rekord 12/558  5%"},
  };
  s.Resize(40, 25);
  for (const auto& step : steps) {
    s.Type(step.keys);
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return v.RowText(1).starts_with(" Proba.fhk  ") &&
             v.Text(40 - Cells(step.status) - 2, 1, Cells(step.status) + 3) ==
                 "  " + step.status + " ";
    })) << s.screen().RowText(1);
  }
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// The letters of a text in the character set it was written in: chosen
// from the data, stepped through with c and Alt+E, named by --charset; the
// hex view's character column follows.
TEST_F(ListerScenario, TheRightLettersInEachCharacterSet) {
  WriteFile(work_ / "utf8.fhk", ModelEncoding("Árvíztűrő tükörfúrógép\n"));
  TerminalSession& s = Start({kLister, "utf8.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "Árvíztűrő tükörfúrógép"));
  EXPECT_TRUE(s.screen().RowText(1).ends_with("  UTF-8")) << s.screen().RowText(1);
  // The UTF-8 bytes read as code page 437, then 852 (Alt+E: ESC e).
  s.Type("c");
  ASSERT_TRUE(RowIs(s, 2, "├ürv├¤zt┼▒r┼¤ t├╝k├┤rf├║r├│g├¤p")) << s.screen().RowText(2);
  EXPECT_TRUE(s.screen().RowText(1).ends_with("  CP437"));
  s.Type(
      "\x1b"
      "e");
  ASSERT_TRUE(RowIs(s, 2, "├ürv├şzt┼▒r┼Ĺ t├╝k├Ârf├║r├│g├ęp")) << s.screen().RowText(2);
  EXPECT_TRUE(s.screen().RowText(1).ends_with("  CP852"));
  s.Type(keys::kTab);
  ASSERT_TRUE(
      RowIs(s, 2, "00000000  C3 81 72 76 C3 AD 7A 74  C5 B1 72 C5 91 20 74 C3  ├ürv├şzt┼▒r┼Ĺ t├"));
  // Latin-2, then UTF-8 again: a character's further bytes as ˙.
  s.Type("cc");
  ASSERT_TRUE(
      RowIs(s, 2, "00000000  C3 81 72 76 C3 AD 7A 74  C5 B1 72 C5 91 20 74 C3  Á˙rví˙ztű˙rő˙ tü"))
      << s.screen().RowText(2);
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");

  // A Latin-2 text is read as Latin-2; the command line names the set.
  WriteFile(work_ / "latin2.fhk",
            ModelEncoding("\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\n"));
  const struct {
    std::vector<std::string> argv;
    std::string row, charset;
  } cases[] = {
      {{kLister, "latin2.fhk"}, "Árvíztűrő tükörfúrógép", "Latin-2"},
      {{kLister, "--charset", "cp852", "latin2.fhk"}, "┴rvÝztűr§ tŘk÷rf˙rˇgÚp", "CP852"},
      {{kLister, "--charset=UTF8", "utf8.fhk"}, "Árvíztűrő tükörfúrógép", "UTF-8"},
  };
  for (const auto& c : cases) {
    TerminalSession& t = Start(c.argv);
    ASSERT_TRUE(RowIs(t, 2, c.row)) << c.argv[1] << ": " << t.screen().RowText(2);
    EXPECT_TRUE(t.screen().RowText(1).ends_with("  " + c.charset)) << t.screen().RowText(1);
    t.Type("q");
    EXPECT_EQ(EndDifference(t, ExitedWith(0)), "") << c.argv[1];
  }
  // A set the lister does not know: the usage error, naming those it knows.
  auto end = Shell("'"s + kLister + "' --charset=x utf8.fhk");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(2));
  EXPECT_EQ(session_->screen().RowText(1),
            "Vendrako.exe: unknown character set 'x' (known: CP852, Latin-2, UTF-8, CP437)");
  EXPECT_EQ(session_->screen().RowText(2),
            "usage: Vendrako.exe [--help | --version] [--charset SET] [--width N] [--]");
  EXPECT_EQ(session_->screen().RowText(3), "                    [FILE.fhk | -]");
}

// Whether cells [first, last] of `row` are white on black, as the search
// marks its match, and the cells beside them are not.
bool MarkedExactly(const VirtualScreen& v, int row, int first, int last) {
  const auto marked = [&](int column) {
    return v.Cell(column, row).fg == Colour::Indexed(15) &&
           v.Cell(column, row).bg == Colour::Indexed(0);
  };
  for (int column = first; column <= last; ++column) {
    if (!marked(column)) return false;
  }
  return (first == 1 || !marked(first - 1)) && !marked(last + 1);
}

// / asks on the bottom line, with the cursor there while the text is typed;
// the match's row comes to the top with the match white on black; n and N
// go on from it; ? searches back; no match says so and nothing moves.
TEST_F(ListerScenario, SearchFindsMarksAndGoesOnWithNAndN) {
  WriteFile(work_ / "n.fhk", ModelEncoding(NeedleLines(2000, "\n")));
  TerminalSession& s = Start({kLister, "n.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  EXPECT_FALSE(s.screen().cursor_visible());
  s.Type("/need");
  ASSERT_TRUE(s.WaitForText("Keresés előre: need"));
  EXPECT_TRUE(s.screen().cursor_visible());
  EXPECT_EQ(s.screen().cursor_row(), 25);
  EXPECT_EQ(s.screen().cursor_column(), Cells("Keresés előre: need") + 1);
  s.Type("le");
  s.Type(keys::kEnter);
  ASSERT_TRUE(RowIs(s, 2, "needle 500")) << s.screen().RowText(2);
  EXPECT_TRUE(MarkedExactly(s.screen(), 2, 1, 6));
  EXPECT_FALSE(s.screen().cursor_visible());
  const struct {
    std::string keys;
    std::string top;
  } steps[] = {
      {"n", "needle 1000"},
      {"n", "needle 1500"},
      {"N", "needle 1000"},
      // Back from the top row: the last "line 7…" before it.
      {"?line 7\r", "line 799"},
      {"n", "line 798"},
      {"N", "line 799"},
  };
  for (const auto& step : steps) {
    s.Type(step.keys);
    ASSERT_TRUE(RowIs(s, 2, step.top)) << step.keys << ": " << s.screen().RowText(2);
    EXPECT_TRUE(MarkedExactly(s.screen(), 2, 1, 6)) << step.keys;
  }
  s.Type("/absent\r");
  ASSERT_TRUE(RowIs(s, 25, " Nincs találat."));
  EXPECT_EQ(s.screen().RowText(2), "line 799");
  // The next key brings the key bar back.
  s.Type("j");
  ASSERT_TRUE(s.WaitForText("F1 Súgó"));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// 100 000 characters pasted into the search prompt are taken at once (one
// frame for many keys): the prompt shows the end of the 4 096 it keeps,
// Enter says the text is too long, and the next key is answered. A paste
// of escape sequences, NUL and bytes that are no UTF-8 breaks nothing.
TEST_F(ListerScenario, APasteIntoTheSearchPromptIsTakenWholeOrSaidToBeTooLong) {
  WriteFile(work_ / "n.fhk", ModelEncoding(NeedleLines(2000, "\n")));
  TerminalSession& s = Start({kLister, "n.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  s.Type("/");
  ASSERT_TRUE(s.WaitForText("Keresés előre:"));
  std::string paste;
  for (int i = 0; i < 100000; ++i) paste += static_cast<char>('0' + i % 10);
  s.Paste(paste);
  // The kept text's last ten bytes (4 086 to 4 095) before the cursor, at
  // the row's end.
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return v.RowText(25).ends_with("67890123456789012345") && v.cursor_column() == 80;
  })) << s.screen().RowText(25);
  s.Type(keys::kEnter);
  ASSERT_TRUE(RowIs(s, 25, " A beírt szöveg túl hosszú: legfeljebb 4096 bájt."))
      << s.screen().RowText(25);
  EXPECT_EQ(s.screen().RowText(2), "line 1");
  s.Type("j");
  ASSERT_TRUE(RowIs(s, 2, "line 2"));

  s.Type("/");
  ASSERT_TRUE(s.WaitForText("Keresés előre:"));
  s.Paste("ab\x1b[Acd\0ef\xff\xc3gh\x1b[200~ij\x1b[201~\x1b[3~kl\x1bOPmn"s);
  s.Type("\x19line 7\r");  // Ctrl+Y clears the line
  ASSERT_TRUE(RowIs(s, 2, "line 7")) << s.screen().RowText(2);
  EXPECT_TRUE(MarkedExactly(s.screen(), 2, 1, 6));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// Hex bytes: F7 in the hex view asks for them, 0x before them anywhere;
// without capitals a text matches in any case, with the letters of its
// character set.
TEST_F(ListerScenario, HexAndAccentedSearches) {
  WriteFile(work_ / "u.fhk", ModelEncoding(Lines(300) + "ez ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP\n" + Lines(100) +
                                           "bytes \x01\xFF\x02 here\n" + Lines(100)));
  // (The byte FF is no UTF-8: the set is named.)
  TerminalSession& s = Start({kLister, "--charset=UTF-8", "u.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  s.Type("/árvíztűrő\r");
  ASSERT_TRUE(RowIs(s, 2, "ez ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP")) << s.screen().RowText(2);
  EXPECT_TRUE(MarkedExactly(s.screen(), 2, 4, 12));
  // A capital: as typed.
  s.Type("/Árvíz\r");
  ASSERT_TRUE(RowIs(s, 25, " Nincs találat."));
  // In the hex view, F7's bytes: the row that holds them, their digits
  // and cells marked.
  s.Type(keys::kTab);
  s.Type(keys::kF7);
  ASSERT_TRUE(s.WaitForText("Keresés (hexa bájtok):"));
  s.Type("01 ff02\r");
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
    return v.RowText(2).find("01 FF 02") != std::string::npos;
  })) << s.screen().RowText(2);
  const int at = static_cast<int>(s.screen().RowText(2).find("01 FF 02")) + 1;
  EXPECT_TRUE(MarkedExactly(s.screen(), 2, at, at + 1));
  EXPECT_TRUE(MarkedExactly(s.screen(), 2, at + 6, at + 7));
  // An odd number of digits: said, nothing moves.
  s.Type(keys::kF7);
  s.Type("01f\r");
  ASSERT_TRUE(RowIs(s, 25, " A hexa bájtokhoz jegypárok kellenek."));
  // 0x in the text view, from the top.
  s.Type(keys::kTab);
  s.Type(keys::kTab);
  s.Type("g/0x01FF02\r");
  // (0xFF starts no UTF-8 character: ■.)
  ASSERT_TRUE(RowIs(s, 2, "bytes ☺■☻ here")) << s.screen().RowText(2);
  EXPECT_TRUE(MarkedExactly(s.screen(), 2, 7, 9));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

// A search through 4 GiB of zeros shows how far it has come on the bottom
// line, and any key stops it there: the place stays, and the viewer goes on.
TEST_F(ListerScenario, ASearchThroughAHugeFileCanBeStopped) {
  { std::ofstream out(work_ / "zeros.fhk", std::ios::binary); }
  fs::resize_file(work_ / "zeros.fhk", std::uint64_t{4} << 30);
  TerminalSession& s = Start({kLister, "zeros.fhk"});
  s.Type(keys::kTab);
  const std::string zeros =
      "0000000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  °°°°°°°°°°°°°°°°";
  ASSERT_TRUE(RowIs(s, 2, zeros)) << s.screen().RowText(2);
  s.Type("/0x01\r");
  ASSERT_TRUE(s.WaitForText("Keresés:"));
  ASSERT_TRUE(s.WaitForText("bármely billentyű: megszakítás"));
  s.Type("q");
  ASSERT_TRUE(RowIs(s, 25, " A keresés megszakítva."));
  EXPECT_EQ(s.screen().RowText(2), zeros);
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(ListerScenario, PipedOutputIsTheDecodedData) {
  const std::string source = "AB" + std::string(1000, 'C') +
                             "\r\nD\x1A"
                             "E" +
                             NoRuns(70000);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  WriteFile(work_ / "expected", DataOf(source));
  auto end = Shell("'"s + kLister + "' Proba.fhk | cmp - expected && echo same");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
  EXPECT_TRUE(session_->screen().Contains("same"));

  SessionOptions options;
  options.output_through_pipe = true;
  TerminalSession& s = Start({kLister, "Proba.fhk"}, options);
  end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
  EXPECT_EQ(s.piped_output(), DataOf(source));
  // Nothing at all reached the terminal.
  EXPECT_EQ(s.output(), "");
}

// `00 1A` is what fhk writes for an empty source: the lister gives back
// nothing, piped and on the screen; a file one byte longer is its data.
TEST_F(ListerScenario, TheFileOfAnEmptySourceIsEmpty) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(""));
  WriteFile(work_ / "two.fhk", "\0\x1A\x1A"s);
  for (const auto& [file, size] : {std::pair{"Proba.fhk"s, 0}, std::pair{"two.fhk"s, 2}}) {
    SessionOptions options;
    options.output_through_pipe = true;
    auto end = Start({kLister, file}, options).WaitForExit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, ExitedWith(0)) << file;
    EXPECT_EQ(session_->piped_output(), std::string(size, '\x1A')) << file;
  }
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(s.WaitForText("Proba.fhk  2 → 0 bájt")) << s.screen().RowText(1);
  EXPECT_EQ(s.screen().RowText(2), "");
  s.Type(keys::kTab);
  ASSERT_TRUE(s.WaitForText("Hexa"));
  EXPECT_EQ(s.screen().RowText(2), "");
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(ListerScenario, PipedErrorsAreOneLineAndStatus1) {
  WriteFile(work_ / "text", "hello");
  WriteFile(work_ / "empty", "");
  WriteFile(work_ / "header", std::string(1, '\0'));
  const std::string big = ModelEncoding(NoRuns(3000000));
  WriteFile(work_ / "big.fhk", big);
  WriteFile(work_ / "self.fhk", big);
  WriteFile(work_ / "self2.fhk", big);
  fs::create_directory(work_ / "dir");
  // Standard output is a pipe or a file in each case, so no screen is drawn.
  const struct {
    std::string command;
    std::string line;  // empty: nothing at all is written
    int status = 1;
    bool usage = false;  // the usage line follows
  } cases[] = {
      {"missing.fhk | cat", "Vendrako.exe: missing.fhk: cannot open: No such file or directory"},
      {"dir | cat", "Vendrako.exe: dir: cannot open: Is a directory"},
      {"text | cat", "Vendrako.exe: text: not a .fhk file: its first byte is not 0"},
      {"empty | cat", "Vendrako.exe: empty: not a .fhk file: it is empty"},
      {"header > out", "Vendrako.exe: header: not a .fhk file: it holds only the header byte"},
      {"big.fhk > /dev/full",
       "Vendrako.exe: big.fhk: cannot write the decoded data to standard output: No space left on "
       "device"},
      // No output at all, as `cat >&-` finds.
      {"big.fhk >&-",
       "Vendrako.exe: big.fhk: cannot write the decoded data to standard output: Bad file "
       "descriptor"},
      // A reader that has had enough ends it quietly, by SIGPIPE, as it
      // ends cat: no line, and the status a shell gives that signal.
      {"big.fhk | head -c 10 > /dev/null", "", 128 + SIGPIPE},
      // Its own output: appending would never end, and `>` has emptied it.
      {"self.fhk >> self.fhk",
       "Vendrako.exe: self.fhk: standard output is this file itself: nothing was written"},
      {"self2.fhk > self2.fhk",
       "Vendrako.exe: self2.fhk: standard output is this file itself: nothing was written"},
      {"--bogus | cat", "Vendrako.exe: unknown option '--bogus'", 2, true},
      // Names with control characters, C1 raw and in UTF-8 (CSI 2 J), an
      // OSC title, and bytes that are no UTF-8: all of them shown as hex,
      // none reaches the terminal.
      {"$'\\xc2\\x9b2J\\x1b]0;T\\x07.fhk' | cat",
       "Vendrako.exe: \\xC2\\x9B2J\\x1B]0;T\\x07.fhk: cannot open: No such file or directory"},
      {"$'a\\x9bb\\xff\\xc3.fhk' | cat",
       "Vendrako.exe: a\\x9Bb\\xFF\\xC3.fhk: cannot open: No such file or directory"},
      {"$'-\\x9b2J' | cat", "Vendrako.exe: unknown option '-\\x9B2J'", 2, true},
  };
  for (const auto& c : cases) {
    auto end = Shell("set -o pipefail; '"s + kLister + "' " + c.command);
    ASSERT_TRUE(end.has_value()) << c.command;
    EXPECT_EQ(*end, ExitedWith(c.status)) << c.command;
    // A line longer than the terminal continues on the next row.
    const VirtualScreen& v = session_->screen();
    std::string rows = v.Text(1, 1, 80) + v.RowText(2);
    EXPECT_EQ(rows.substr(0, c.line.size()), c.line) << c.command;
    EXPECT_EQ(rows.find_first_not_of(' ', c.line.size()), c.usage ? 80u : std::string::npos)
        << rows;
    // Plain ASCII lines: no control byte but the line ends, no C1.
    for (unsigned char b : session_->output()) {
      ASSERT_TRUE((b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n') << c.command << ": " << +b;
    }
  }
  EXPECT_EQ(fs::file_size(work_ / "self.fhk"), big.size()) << "appended to itself";
  // Root reads any file: the permission case needs an ordinary user.
  if (geteuid() != 0) {
    WriteFile(work_ / "locked.fhk", ModelEncoding("x"));
    fs::permissions(work_ / "locked.fhk", fs::perms::none);
    auto locked = Shell("set -o pipefail; '"s + kLister + "' locked.fhk | cat");
    ASSERT_TRUE(locked.has_value());
    EXPECT_EQ(*locked, ExitedWith(1));
    EXPECT_EQ(session_->screen().RowText(1),
              "Vendrako.exe: locked.fhk: cannot open: Permission denied");
  }
  auto end = Shell("'"s + kLister + "' --version");
  EXPECT_EQ(session_->screen().RowText(1), "Vendrako.exe "s + FHK_VERSION);
  EXPECT_EQ(*end, ExitedWith(0));
}

TEST_F(ListerScenario, ErrorsOnTheScreenWaitForAKey) {
  WriteFile(work_ / "a név.txt", "hello");
  const struct {
    std::string file;
    std::string top;
    std::string message;
  } cases[] = {
      {"nincs.fhk", "nincs.fhk", "Nincs ilyen fájl."},
      {"a név.txt", "a név.txt", "Nem .fhk fájl: az első bájtja nem 0."},
  };
  for (const auto& c : cases) {
    TerminalSession& s = Start({kLister, c.file});
    ASSERT_TRUE(s.WaitForText(c.message)) << c.file;
    EXPECT_EQ(s.screen().RowText(1), " " + c.top);
    EXPECT_TRUE(s.WaitForText("Egy billentyű: kilépés"));
    EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(200)).has_value());
    s.Type("x");
    EXPECT_EQ(EndDifference(s, ExitedWith(1)), "");
  }
}

// The keys come from the terminal whatever standard input is: the null
// device, or the names that xargs reads (it gives the program the null
// device), as with less.
TEST_F(ListerScenario, KeysComeFromTheTerminalWhateverStandardInputIs) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(100)));
  const std::string lister = "'"s + kLister + "'";
  for (const std::string& command :
       {lister + " Proba.fhk < /dev/null", "ls *.fhk | xargs " + lister}) {
    TerminalSession& s = Start({"/bin/bash", "-c", command});
    ASSERT_TRUE(RowIs(s, 2, "line 1")) << command;
    s.Type(keys::kPageDown);
    ASSERT_TRUE(RowIs(s, 2, "line 24")) << command;
    s.Type("q");
    EXPECT_EQ(EndDifference(s, ExitedWith(0)), "") << command;
  }
}

// Standard input is the data for "-" and for no name at all: decoded from a
// pipe or a file, and shown from a file. The viewer can't show a pipe (it
// reads the file at any place): it says so until a key comes from the
// terminal, which the data arriving does not stand for.
TEST_F(ListerScenario, StandardInputIsTheDataForADashOrNoName) {
  const std::string source = Lines(2000);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  WriteFile(work_ / "expected", source);
  const std::string lister = "'"s + kLister + "'";
  for (const std::string& decode :
       {"cat Proba.fhk | " + lister, "cat Proba.fhk | " + lister + " -", lister + " < Proba.fhk",
        lister + " - < Proba.fhk", "cat Proba.fhk | " + lister + " /dev/stdin"}) {
    auto end = Shell(decode + " > out && cmp out expected && echo same");
    ASSERT_TRUE(end.has_value()) << decode;
    EXPECT_EQ(*end, ExitedWith(0)) << decode << ": " << session_->screen().RowText(1);
    EXPECT_TRUE(session_->screen().Contains("same")) << decode;
  }
  for (const std::string& view : {lister + " < Proba.fhk", lister + " - < Proba.fhk"}) {
    TerminalSession& s = Start({"/bin/bash", "-c", view});
    ASSERT_TRUE(RowIs(s, 2, "line 1")) << view;
    EXPECT_EQ(s.screen().RowText(1).find(" -  "), 0u) << s.screen().RowText(1);
    s.Type("q");
    EXPECT_EQ(s.WaitForExit(), std::optional(ExitedWith(0))) << view;
  }
  for (const std::string& view : {"cat Proba.fhk | " + lister, "cat Proba.fhk | " + lister + " -",
                                  "cat Proba.fhk | " + lister + " /dev/stdin"}) {
    TerminalSession& s = Start({"/bin/bash", "-c", view});
    ASSERT_TRUE(s.WaitForText("Nem közönséges fájl: csak fájl listázható.")) << view;
    EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value()) << view;
    s.Type("x");
    EXPECT_EQ(EndDifference(s, ExitedWith(1)), "") << view;
  }
  // On a terminal, with no name, the keys typed would be no .fhk file.
  TerminalSession& s = Start({kLister});
  EXPECT_EQ(EndDifference(s, ExitedWith(2)), "");
  EXPECT_EQ(s.screen().RowText(1), "Vendrako.exe: no file named");
}

// A FIFO can't be shown either: the viewer says so at once, where an open
// that waits for a writer would leave it deaf to every key. Decoding waits
// for the writer, as cat does.
TEST_F(ListerScenario, AFifoIsRefusedAtOnceAndDecodedWhenItsWriterComes) {
  const std::string source = Lines(3000);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  WriteFile(work_ / "expected", source);
  ASSERT_EQ(mkfifo((work_ / "pipe.fhk").c_str(), 0600), 0);
  TerminalSession& s = Start({kLister, "pipe.fhk"});
  ASSERT_TRUE(s.WaitForText("Nem közönséges fájl: csak fájl listázható."));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(1)), "");
  auto end = Shell(
      "'"s + kLister +
      "' pipe.fhk > out & cat Proba.fhk > pipe.fhk; wait $! && cmp out expected && echo same");
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(session_->screen().Contains("same")) << session_->screen().RowText(1);
}

// Ctrl+Z stops the viewer with the terminal given back, as a shell's job;
// continued (fg), it is drawn again where it was and takes keys again. So
// does its error message.
TEST_F(ListerScenario, CtrlZStopsTheViewerAndItComesBackDrawn) {
  WriteFile(work_ / "Proba.fhk", ModelEncoding(Lines(100)));
  const struct {
    std::string file;
    std::string row2;  // the second row once it shows, and after fg
    std::string row3;
    int status;
  } cases[] = {
      {"Proba.fhk", "line 24", "line 25", 0},
      {"nincs.fhk", "", "  A fájl nem nyitható meg.", 1},
  };
  for (const auto& c : cases) {
    TerminalSession& s = Start({kLister, c.file});
    if (c.status == 0) {
      ASSERT_TRUE(RowIs(s, 2, "line 1"));
      s.Type(keys::kPageDown);
    }
    ASSERT_TRUE(RowIs(s, 3, c.row3)) << c.file;
    s.Type("\x1a");
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen&) { return s.ProgramStopped(); })) << c.file;
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return !v.alternate_screen_shown() && s.SettingsDifference().empty();
    })) << c.file
        << ": " << s.SettingsDifference();
    s.Signal(SIGCONT);
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return v.alternate_screen_shown() && v.RowText(2) == c.row2 && v.RowText(3) == c.row3 &&
             v.RowText(1).starts_with(" " + c.file) &&
             v.RowText(25).starts_with(c.status == 0 ? "F1 Súgó  Tab Nézet"
                                                     : " Egy billentyű: kilépés");
    })) << c.file
        << ": " << s.screen().RowText(3);
    if (c.status == 0) {
      s.Type(keys::kDown);
      ASSERT_TRUE(RowIs(s, 2, "line 25"));
    }
    s.Type("q");
    EXPECT_EQ(EndDifference(s, ExitedWith(c.status)), "") << c.file;
  }
}

// The views show the file as it was when it was opened; once it has grown,
// the top bar says so.
TEST_F(ListerScenario, AFileThatGrowsWhileShownSaysSo) {
  const std::string source = Lines(1000);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  const std::string sizes = "Proba.fhk  " + Grouped(ModelEncoding(source).size()) + " → " +
                            Grouped(source.size()) + " bájt";
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) { return v.RowText(1).find(sizes) == 1; }))
      << s.screen().RowText(1);
  std::ofstream(work_ / "Proba.fhk", std::ios::binary | std::ios::app) << "line 1001\n";
  s.Type(keys::kEnd);
  // The name says so; the sizes give way to the status line here.
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return v.RowText(1).find("Proba.fhk (megnőtt)  ") == 1;
  })) << s.screen().RowText(1);
  ASSERT_TRUE(RowIs(s, 24, "line 1000"));
  s.Type("q");
  EXPECT_EQ(s.WaitForExit(), std::optional(ExitedWith(0)));
}

// Memory that runs out ends the lister with one line and status 1, the
// terminal put back, at every limit that lets it start at all (below those
// the system's loader refuses it, with status 127).
TEST_F(ListerScenario, MemoryThatRunsOutIsOneLineAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer takes far more address space than these limits";
#endif
  const std::string source = Lines(20000);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  WriteFile(work_ / "expected", source);
  const std::string lister = "'"s + kLister + "'";
  auto sweep = Shell("for v in $(seq 2000 250 8000); do (ulimit -v $v; exec " + lister +
                     " Proba.fhk > out 2> err); echo \"$v $? $(cmp -s out expected && echo same)" +
                     " $(head -c 100 err | tr '\\n' '|')\" >> results; done");
  ASSERT_TRUE(sweep.has_value());
  std::ifstream results(work_ / "results");
  int decoded = 0, out_of_memory = 0;
  for (std::string line; std::getline(results, line);) {
    std::istringstream fields(line);
    std::string limit, rest;
    int status = -1;
    fields >> limit >> status;
    std::getline(fields >> std::ws, rest);
    rest.erase(rest.find_last_not_of(' ') + 1);
    if (status == 0 && rest == "same") {
      ++decoded;
    } else if (status == 1) {
      EXPECT_EQ(rest, "Vendrako.exe: out of memory|") << limit;
      ++out_of_memory;
    } else {
      EXPECT_EQ(status, 127) << limit << ": " << rest;
    }
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(out_of_memory, 0);

  // The viewer, in the terminal: each limit in a session of its own.
  decoded = out_of_memory = 0;
  for (int limit = 2000; limit <= 8000; limit += 250) {
    TerminalSession& s =
        Start({"/bin/bash", "-c",
               "ulimit -v " + std::to_string(limit) + "; exec " + lister + " Proba.fhk"});
    std::optional<ProcessEnd> end;
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return (end = s.WaitForExit(std::chrono::milliseconds(0))) || v.RowText(2) == "line 1";
    })) << limit;
    if (!end) {
      s.Type("q");
      end = s.WaitForExit();
      ASSERT_TRUE(end.has_value()) << limit;
      EXPECT_EQ(*end, ExitedWith(0)) << limit;
      ++decoded;
    } else if (*end == ExitedWith(1)) {
      EXPECT_TRUE(s.screen().Contains("Vendrako.exe: out of memory")) << limit;
      EXPECT_FALSE(s.screen().alternate_screen_shown()) << limit;
      ++out_of_memory;
    } else {
      EXPECT_EQ(*end, ExitedWith(127)) << limit << ": " << s.screen().RowText(1);
    }
    EXPECT_EQ(s.SettingsDifference(), "") << limit;
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(out_of_memory, 0);
}

TEST_F(ListerScenario, AFileThatShrinksWhileShownEndsWithAMessage) {
  const std::string source = Lines(200000);
  WriteFile(work_ / "Proba.fhk", ModelEncoding(source));
  TerminalSession& s = Start({kLister, "Proba.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "line 1"));
  // Once the whole file has been read (the count of rows shows), it
  // shrinks; the end's rows are read again to be shown.
  ASSERT_TRUE(s.WaitForText("sor 1/200 000"));
  fs::resize_file(work_ / "Proba.fhk", 100);
  s.Type(keys::kEnd);
  ASSERT_TRUE(s.WaitForText("A fájl megrövidült, miközben látszott."));
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(1)), "");
}

// A file written again in place while it is shown, as a second fhk run on
// an edited source writes it: what the viewer reads no longer matches what
// it indexed. The next key that reads the file says so, and the viewer ends
// with status 1. (Before, a page read partly from bytes read before the
// rewrite and partly from bytes read after it ended in Runtime error 216.)
TEST_F(ListerScenario, AFileRewrittenInPlaceWhileShownEndsWithAMessage) {
  // A letter and a run of line feeds, again and again. The rewrite keeps
  // every record where it was and changes only the letters and the runs'
  // lengths: each row now lies elsewhere, inside runs of other lengths.
  auto units = [](char letter, int feeds) {
    std::string s;
    for (int i = 0; i < 100000; ++i) s.append(1, letter).append(feeds, '\n');
    return s;
  };
  const std::string shown = ModelEncoding(units('x', 30));
  const std::string rewritten = ModelEncoding(units('y', 5));
  ASSERT_EQ(shown.size(), rewritten.size());
  const struct {
    std::vector<std::string_view> keys;  // before the rewrite
    std::string top;                     // the place they lead to
    std::string_view key;                // after it
  } cases[] = {
      {{keys::kPageDown, keys::kPageDown, keys::kPageDown}, "70", keys::kPageDown},
      {{keys::kEnd}, "2 999 978", keys::kPageUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("to row " + c.top);
    WriteFile(work_ / "Proba.fhk", shown);
    TerminalSession& s = Start({kLister, "Proba.fhk"});
    ASSERT_TRUE(RowIs(s, 2, "x"));
    // The whole file read: the status line counts its rows.
    ASSERT_TRUE(s.WaitForText("Szöveg  sor 1/"));
    for (std::string_view key : c.keys) s.Type(key);
    ASSERT_TRUE(s.WaitForText("Szöveg  sor " + c.top + "/"));
    {
      std::fstream file(work_ / "Proba.fhk", std::ios::in | std::ios::out | std::ios::binary);
      file.write(rewritten.data(), static_cast<std::streamsize>(rewritten.size()));
    }
    s.Type(c.key);
    ASSERT_TRUE(s.WaitForText("A fájl megváltozott, miközben látszott."))
        << s.output().substr(s.output().size() - std::min<std::size_t>(s.output().size(), 200));
    s.Type("x");
    EXPECT_EQ(EndDifference(s, ExitedWith(1)), "");
  }
}

TEST_F(ListerScenario, ASparseFileOfFourGibibytesShowsAtOnceAndItsEndCanBeInterrupted) {
  // All zeros: the header, then literal zeros (a 0 before a 0 is no run).
  { std::ofstream out(work_ / "zeros.fhk", std::ios::binary); }
  fs::resize_file(work_ / "zeros.fhk", std::uint64_t{4} << 30);
  TerminalSession& s = Start({kLister, "zeros.fhk"});
  ASSERT_TRUE(s.WaitForText("zeros.fhk  4 294 967 296 → ? bájt"));
  s.Type(keys::kTab);
  // Offsets get ten digits: a file this large may decode to over 4 GiB.
  const std::string zeros =
      "0000000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  °°°°°°°°°°°°°°°°";
  ASSERT_TRUE(RowIs(s, 2, zeros)) << s.screen().RowText(2);
  s.Type(keys::kEnd);
  ASSERT_TRUE(s.WaitForText("Ugrás a fájl végére:"));
  s.Type(keys::kEsc);
  ASSERT_TRUE(s.WaitForText("Tab Nézet"));
  EXPECT_TRUE(RowIs(s, 2, zeros));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  // Piped, the data flows from the first byte.
  auto piped =
      Shell("'"s + kLister +
            "' zeros.fhk | head -c 100000 | cmp - <(head -c 100000 /dev/zero) && echo same");
  ASSERT_TRUE(piped.has_value());
  EXPECT_TRUE(session_->screen().Contains("same"));
}

// End on a large sparse file shows its last rows at once, with the row,
// the total and the offset not known yet; they fill in once the scan has
// counted up to them.
TEST_F(ListerScenario, EndOnALargeSparseFileShowsTheLastRowsAtOnce) {
  // The header and a first line, then literal zeros to 1 GiB, then the last
  // lines (after a 1: a 0 before a byte from 4 up would be a run record).
  const fs::path file = work_ / "sparse.fhk";
  { std::ofstream(file, std::ios::binary) << std::string("\0first line\n", 12); }
  fs::resize_file(file, std::uint64_t{1} << 30);
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "\x01\n";
    for (int i = 1; i <= 40; ++i) out << "tail line " << i << "\n";
  }
  TerminalSession& s = Start({kLister, "sparse.fhk"});
  ASSERT_TRUE(RowIs(s, 2, "first line"));
  s.Type(keys::kEnd);
  ASSERT_TRUE(RowIs(s, 24, "tail line 40")) << s.screen().RowText(24);
  for (int row = 2; row < 24; ++row) {
    EXPECT_EQ(s.screen().RowText(row), "tail line " + std::to_string(row + 16));
  }
  EXPECT_NE(s.screen().RowText(1).find("Szöveg  sor ?/?  bájt ?"), std::string::npos)
      << s.screen().RowText(1);
  // Once the scan has read the gibibyte: the first line, 2^30 - 10 bytes of
  // zeros and "\x01\n" in rows of 4 096 bytes (262 144 of them), and the
  // 40 lines; the top row is the 23rd from the end.
  EXPECT_TRUE(s.WaitForText("sor 262 163/262 185", std::chrono::seconds(120)))
      << s.screen().RowText(1);
  EXPECT_TRUE(RowIs(s, 24, "tail line 40"));
  s.Type("q");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

}  // namespace
}  // namespace fhk::e2e

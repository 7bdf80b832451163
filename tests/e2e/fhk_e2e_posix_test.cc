// The real fhk in a pseudo-terminal: the whole run from the title to the
// lister and the last key, with real files and a stand-in lister that records
// what it was given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/test_sources.h"
#include "hex.h"
#include "lister_scenario_text.h"
#include "scenario_files.h"
#include "terminal_harness_posix.h"

extern char** environ;

namespace fhk::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char* const kFhk = FHK_PROGRAM;
const char* const kFakeLister = FHK_FAKE_LISTER;

const std::string kTitle = "Futamhossz-kódolás";
const std::string kPrompt = "A tömörítendő fájl (Proba):";
const std::string kAfter = "Futamhossz-kódolás után";

// A name of `length` bytes that is a valid file name.
std::string LongName(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name.push_back(static_cast<char>('a' + i % 26));
  return name;
}

class FhkScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fhk_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    bin_ = root_ / "bin";
    fs::create_directories(work_);
    fs::create_directories(bin_);
    fs::create_symlink(kFakeLister, bin_ / "Vendrako.exe");
    record_ = root_ / "record";
    // fhk looks for the lister in its own directory first, and the build
    // puts the real one beside it: these scenarios run a copy of fhk from a
    // directory of its own, so that PATH leads to the stand-in.
    fhk_ = root_ / "fhk_dir" / "fhk";
    fs::create_directories(fhk_.parent_path());
    fs::copy_file(kFhk, fhk_);
  }
  void TearDown() override {
    session_.reset();
    fs::permissions(root_, fs::perms::owner_all);
    fs::remove_all(root_);
  }

  // Starts fhk in the work directory with the stand-in lister on PATH.
  TerminalSession& Start(SessionOptions options = {}, bool with_lister = true) {
    options.working_directory = work_;
    options.environment.push_back("LC_ALL=C.UTF-8");
    options.environment.push_back("PATH=" + (with_lister ? bin_.string() + ":" : "") +
                                  "/usr/bin:/bin");
    options.environment.push_back("FAKE_LISTER_RECORD=" + record_.string());
    options.environment.push_back("FHK_TEST_MARK=inherited");
    std::vector<std::string> argv = {fhk_.string(), "ignored-arg"};
    if (!shell_lines_.empty()) argv = AfterShellLines(shell_lines_, argv);
    if (!shell_command_.empty()) {
      argv.insert(argv.begin(), {"/bin/sh", "-c", shell_command_ + " && exec \"$@\"", "sh"});
    }
    session_ = std::make_unique<TerminalSession>(argv, options);
    return *session_;
  }

  // The lister's record as key -> value; empty when it never ran.
  std::map<std::string, std::string> Record() const { return ReadRecord(record_); }

  // Answers the prompt and presses a key on the conversion screen; false
  // when a screen does not come in time.
  bool ReachAfterScreen(TerminalSession& s, const std::string& answer = "") {
    if (!s.WaitForText(kPrompt)) return false;
    s.Type(answer);
    s.Type(keys::kEnter);
    // The conversion screen starts with the quoted name (long names push
    // the rest of its text past the cut).
    std::string name = answer.empty() ? "Proba" : answer.substr(0, 20);
    if (!s.WaitForText("\"" + name)) return false;
    s.Type("x");
    return s.WaitForText(kAfter);
  }

  // Answers "no1" ... "noCOUNT", names that do not open, each once the
  // prompt before it shows, the panel scrolling from the 24th on; false when
  // a prompt does not come in time.
  bool FailedAnswers(TerminalSession& s, int count) {
    for (int i = 1; i <= count; ++i) {
      const std::string answer = "no" + std::to_string(i);
      s.Type(answer + std::string(keys::kEnter));
      const int row = std::min(i + 2, 25);
      if (!s.WaitUntil([&](const VirtualScreen& v) {
            return v.RowText(row - 1) == kPrompt + answer && v.RowText(row) == kPrompt;
          })) {
        return false;
      }
    }
    return true;
  }

  bool ReachListerScreen(TerminalSession& s, const std::string& answer = "") {
    if (!ReachAfterScreen(s, answer)) return false;
    s.Type("x");
    return s.WaitForText("program ind");
  }

  // The whole run for `answer`, a key at every wait; how the program ended.
  std::optional<ProcessEnd> RunThrough(TerminalSession& s, const std::string& answer) {
    EXPECT_TRUE(ReachListerScreen(s, answer)) << s.screen().RowText(1);
    s.Type("x");
    EXPECT_TRUE(s.WaitUntil([this](const VirtualScreen&) { return fs::exists(record_); }));
    s.Type("x");
    return s.WaitForExit();
  }

  bool Wait(TerminalSession& s, const std::function<bool()>& condition) {
    return s.WaitUntil([&](const VirtualScreen&) { return condition(); });
  }

  // The user's own screen, as the shell left it: its lines must come back
  // untouched, in the terminal's own colours.
  void ExpectShellLinesIntact(const VirtualScreen& v) {
    EXPECT_FALSE(v.alternate_screen_shown());
    EXPECT_EQ(v.cursor_colour(), "");
    EXPECT_EQ(v.RowText(1), "shell line 1");
    EXPECT_EQ(v.RowText(2), "shell line 2");
    EXPECT_EQ(v.Cell(1, 1).bg, Colour::Default());
  }

  fs::path root_, work_, bin_, record_, fhk_;
  // Printed by a shell before the program starts, when not empty.
  std::string shell_lines_;
  // Run by a shell before the program starts (stty, ulimit), when not empty.
  std::string shell_command_;
  std::unique_ptr<TerminalSession> session_;
};

TEST_F(FhkScenario, TypicalRunWithAnEmptyAnswer) {
  const std::string source = "ABBBBBCCCD\0\0\0\0\0\0E\r\n"s;
  WriteFile(work_ / "Proba", source);
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();

  ASSERT_TRUE(s.WaitForText(kPrompt));
  EXPECT_EQ(v.RowText(1), std::string(31, ' ') + kTitle);
  for (int column : {1, 32, 49, 80}) EXPECT_TRUE(IsBlackOnLightGrey(v.Cell(column, 1))) << column;
  EXPECT_TRUE(IsBlackOnLightGrey(v.Cell(80, 25)));
  EXPECT_EQ(v.RowText(2), kPrompt);
  EXPECT_EQ(v.cursor_row(), 2);
  EXPECT_EQ(v.cursor_column(), 28);

  s.Type(keys::kEnter);
  const std::string conversion = "\"Proba\" fájl konverziója a tömör \"Proba.fhk\" fájlba";
  ASSERT_TRUE(s.WaitForText(conversion));
  // 2n + 41 = 51 bytes, written with width 51 div 2 + 40: 14 spaces ahead.
  EXPECT_EQ(v.RowText(1), std::string(14, ' ') + conversion);
  // The target exists, empty, while the conversion screen waits for its key.
  ASSERT_TRUE(Wait(s, [&] { return fs::exists(work_ / "Proba.fhk"); }));
  EXPECT_EQ(fs::file_size(work_ / "Proba.fhk"), 0u);

  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  EXPECT_EQ(v.RowText(1), std::string(28, ' ') + kAfter);
  const std::string expected =
      "\x00"
      "A"
      "\x00\x05"
      "B"
      "CCCD"
      "\x00\x06\x00"
      "E\r\n"s;
  ASSERT_TRUE(Wait(s, [&] { return ReadFile(work_ / "Proba.fhk") == expected; }))
      << Hex(ReadFile(work_ / "Proba.fhk"));
  // A short encode shows no progress and no totals.
  EXPECT_EQ(v.RowText(2), "");

  s.Type("x");
  const std::string lister =
      "Futamhossz-kódolt fájlt listázó program indítása a \"Proba.fhk\" fájlhoz";
  ASSERT_TRUE(s.WaitForText(lister));
  EXPECT_EQ(v.RowText(1), std::string(5, ' ') + lister);
  EXPECT_FALSE(fs::exists(record_));

  s.Type("x");
  ASSERT_TRUE(Wait(s, [&] { return fs::exists(record_) && !Record()["content"].empty(); }));
  auto record = Record();
  EXPECT_EQ(record["argc"], "2");
  EXPECT_EQ(record["arg0"], "Vendrako.exe");
  EXPECT_EQ(record["arg1"], "Proba.fhk");
  EXPECT_EQ(record["cwd"], fs::canonical(work_).string());
  EXPECT_EQ(record["mark"], "inherited");
  EXPECT_EQ(record["content"], Hex(expected));
  EXPECT_EQ(record["parent_holds"], "no");

  // The program waits for one more key.
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  EXPECT_EQ(ReadFile(work_ / "Proba"), source);
}

TEST_F(FhkScenario, FailedOpensAskAgainOnTheNextRow) {
  fs::create_directory(work_ / "adir");
  WriteFile(work_ / "Proba", "x");
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  const char* answers[] = {"nincs", "adir", "   "};
  int row = 2;
  for (const char* answer : answers) {
    s.Type(answer);
    s.Type(keys::kEnter);
    ++row;
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& screen) {
      return screen.RowText(row) == kPrompt;
    })) << answer;
    EXPECT_EQ(v.Text(1, row - 1, 27 + static_cast<int>(strlen(answer))), kPrompt + answer);
  }
  // Nothing was cleared: the title is still there.
  EXPECT_EQ(v.RowText(1), std::string(31, ' ') + kTitle);
  EXPECT_FALSE(fs::exists(work_ / "nincs.fhk"));
  EXPECT_FALSE(fs::exists(work_ / "adir.fhk"));
  EXPECT_EQ(fs::directory_iterator(work_ / "adir"), fs::directory_iterator());
}

TEST_F(FhkScenario, TwentyFourFailedAnswersScrollTheTitleAway) {
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  ASSERT_TRUE(FailedAnswers(s, 23)) << s.screen().RowText(s.screen().cursor_row());
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& screen) {
    return screen.RowText(24) == kPrompt + "no23" && screen.RowText(25) == kPrompt;
  }));
  EXPECT_EQ(v.RowText(1), std::string(31, ' ') + kTitle);
  s.Type("no24");
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& screen) {
    return screen.RowText(24) == kPrompt + "no24" && screen.RowText(25) == kPrompt;
  }));
  EXPECT_EQ(v.RowText(1), kPrompt + "no1");
  // The row uncovered at the bottom is grey too.
  EXPECT_TRUE(IsBlackOnLightGrey(v.Cell(80, 25)));
}

// How many cells a UTF-8 text takes (one per character here).
int CellCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Empty when the terminal shows exactly the 80x25 panel holding `rows` (from
// buffer row 1), viewed from buffer row `top`: black on light grey inside it,
// blank in the terminal's own colours everywhere else. Otherwise the first
// difference.
std::string ViewDifference(const VirtualScreen& v, const std::vector<std::string>& rows, int top) {
  for (int r = 1; r <= v.rows(); ++r) {
    const int buffer_row = r + top - 1;
    const int panel_cells = buffer_row <= 25 ? std::min(80, v.columns()) : 0;
    std::string expected;
    if (panel_cells > 0) {
      expected = buffer_row <= static_cast<int>(rows.size()) ? rows[buffer_row - 1] : "";
      expected += std::string(std::max(0, 80 - CellCount(expected)), ' ');
      std::string shown = v.Text(1, r, 80);
      std::string wanted;
      // The first panel_cells characters of the expected row.
      int cells = 0;
      for (std::size_t i = 0; i < expected.size() && cells <= panel_cells; ++i) {
        if ((static_cast<unsigned char>(expected[i]) & 0xC0) != 0x80 && ++cells > panel_cells)
          break;
        wanted += expected[i];
      }
      if (shown != wanted)
        return "row " + std::to_string(r) + ": \"" + shown + "\" not \"" + wanted + "\"";
    }
    for (int c = 1; c <= v.columns(); ++c) {
      ScreenCell cell = v.Cell(c, r);
      if (c <= panel_cells) {
        if (!IsBlackOnLightGrey(cell))
          return "not grey at " + std::to_string(c) + "," + std::to_string(r);
      } else if (cell.bg != Colour::Default() || cell.text != " ") {
        return "not blank at " + std::to_string(c) + "," + std::to_string(r);
      }
    }
  }
  return "";
}

TEST_F(FhkScenario, ResizesShowTheConsoleAsItIsWithNoStaleCell) {
  SessionOptions options;
  options.columns = 100;
  options.rows = 30;
  TerminalSession& s = Start(options);
  ASSERT_TRUE(s.WaitForText(kPrompt));
  ASSERT_TRUE(FailedAnswers(s, 24)) << s.screen().RowText(s.screen().cursor_row());
  // The title scrolled away: buffer rows 1-24 hold the failed names, row 25
  // the prompt.
  std::vector<std::string> rows;
  for (int i = 1; i <= 24; ++i) rows.push_back(kPrompt + "no" + std::to_string(i));
  rows.push_back(kPrompt);
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return ViewDifference(v, rows, 1).empty();
  })) << ViewDifference(s.screen(), rows, 1);

  struct Step {
    int columns, rows, top;  // the buffer row on the terminal's top row
    int cursor_row;
  };
  // Smaller: the view follows the cursor down. Larger than the buffer (100x30):
  // all of it, and the terminal's own colours beyond.
  for (Step step : {Step{60, 20, 6, 20}, Step{120, 40, 1, 25}}) {
    SCOPED_TRACE(std::to_string(step.columns) + "x" + std::to_string(step.rows));
    s.Resize(step.columns, step.rows);
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return ViewDifference(v, rows, step.top).empty();
    })) << ViewDifference(s.screen(), rows, step.top);
    EXPECT_EQ(s.screen().cursor_row(), step.cursor_row);
    EXPECT_EQ(s.screen().cursor_column(), 28);
  }
  s.Type("a");
  rows.back() += "a";
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return ViewDifference(v, rows, 1).empty();
  })) << ViewDifference(s.screen(), rows, 1);
  EXPECT_EQ(s.screen().cursor_row(), 25);
  EXPECT_EQ(s.screen().cursor_column(), 29);
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
}

TEST_F(FhkScenario, OneByOneAndBackAtThePromptShowsEverythingAgain) {
  // A buffer as large as the panel, and one larger: either way the top-left
  // with the title comes back when the terminal grows again.
  for (auto [columns, rows] : {std::pair{80, 25}, {100, 30}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    SessionOptions options;
    options.columns = columns;
    options.rows = rows;
    TerminalSession& s = Start(options);
    ASSERT_TRUE(s.WaitForText(kPrompt));
    const std::vector<std::string> panel = {std::string(31, ' ') + kTitle, kPrompt};
    s.Resize(1, 1);
    // The cursor's row shows: the prompt's first letter.
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return ViewDifference(v, panel, 2).empty();
    })) << ViewDifference(s.screen(), panel, 2);
    s.Resize(80, 25);
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return ViewDifference(v, panel, 1).empty();
    })) << ViewDifference(s.screen(), panel, 1);
    EXPECT_EQ(s.screen().cursor_row(), 2);
    EXPECT_EQ(s.screen().cursor_column(), 28);
    s.Signal(SIGHUP);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGHUP)), "");
  }
}

TEST_F(FhkScenario, ResizeStormsDuringAKeyWaitAndDuringEncoding) {
  // 64 MiB without runs or zero bytes: the target is the source after the
  // format's leading zero, and encoding takes a while.
  std::string source;
  source.reserve(64u << 20);
  while (source.size() < (64u << 20)) source += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  WriteFile(work_ / "Proba", source);
  TerminalSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("konverzi"));
  for (int i = 0; i < 200; ++i) s.Resize(1 + (i * 37) % 500, 1 + (i * 13) % 200);
  s.Resize(90, 30);
  const std::string conversion = "\"Proba\" fájl konverziója a tömör \"Proba.fhk\" fájlba";
  const std::vector<std::string> conversion_rows = {std::string(14, ' ') + conversion};
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return ViewDifference(v, conversion_rows, 1).empty();
  })) << ViewDifference(s.screen(), conversion_rows, 1);
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  // While the source is encoded, until the target is whole.
  int storms = 0;
  while (fs::file_size(work_ / "Proba.fhk") < source.size() + 1 && storms < 2000) {
    s.Resize(1 + (storms * 53) % 500, 1 + (storms * 7) % 200);
    ++storms;
    s.WaitUntil([](const VirtualScreen&) { return false; }, std::chrono::milliseconds(1));
  }
  s.Resize(80, 25);
  // The after screen whole, whatever the encoding may add below its text.
  auto after_screen = [&](const VirtualScreen& v) {
    return ViewDifference(v, {std::string(28, ' ') + kAfter, v.RowText(2), v.RowText(3)}, 1);
  };
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) { return after_screen(v).empty(); }))
      << after_screen(s.screen());
  ASSERT_TRUE(Wait(s, [&] { return fs::file_size(work_ / "Proba.fhk") == source.size() + 1; }));
  EXPECT_TRUE(ReadFile(work_ / "Proba.fhk") == std::string(1, '\0') + source);
  s.Type("x");
  ASSERT_TRUE(s.WaitForText("program ind"));
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
}

// The percent on row 2 ("45%  ..."), or -1 when the row shows none.
int PercentOnRow2(const VirtualScreen& v) {
  std::string row = v.RowText(2);
  std::size_t percent = row.find("%  ");
  if (percent == std::string::npos || percent == 0 || percent > 3) return -1;
  return std::atoi(row.substr(0, percent).c_str());
}

// Writes all of `bytes` to `fd`, however short the writes; false on an error.
bool WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A source that keeps the encode going for over a second: a FIFO this test
// feeds, half of it at first and the rest only once the progress line
// shows, so the progress is seen however slowly the machine runs. Its size
// is unknown, so the line shows the bytes read so far; the totals replace
// it at the end. (The percent of a source with a size: the unit tests and
// CtrlCUnderAKeyboardProtocolEndsALongEncode; a 1 GiB encode:
// bench/encode_bench.sh.)
TEST_F(FhkScenario, LongEncodeShowsProgressAndThenTheTotals) {
  const std::string first(1u << 20, '\0');
  std::string rest;
  while (rest.size() < (1u << 20)) rest += "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const std::string source = first + rest;
  const std::string fifo = (work_ / "Proba").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();
  // Read and write: the open never waits for a reader. Opened once the
  // program has started, so that no process of the session holds it and
  // its close is the source's end. The conversion screen comes with the
  // source's first bytes, which the pipe holds until the program opens it;
  // the rest of the first half, more than the pipe holds, goes once the
  // encode reads.
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::size_t head = 4096;
  ASSERT_TRUE(WriteWhole(writer, std::string_view(first).substr(0, head)));
  ASSERT_TRUE(ReachAfterScreen(s)) << v.RowText(1);
  ASSERT_TRUE(WriteWhole(writer, std::string_view(first).substr(head)));

  // The progress line, by time, while the read waits for the rest.
  auto bytes_shown = [](const VirtualScreen& screen) -> long long {
    const std::string row = screen.RowText(2);
    if (!row.ends_with(" bájt") || row.find("→") != std::string::npos) return -1;
    std::string digits = row.substr(0, row.size() - 5);
    std::erase(digits, ' ');
    return digits.find_first_not_of("0123456789") == std::string::npos && !digits.empty()
               ? std::stoll(digits)
               : -1;
  };
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& screen) { return bytes_shown(screen) >= 0; }))
      << v.RowText(2);
  EXPECT_LE(bytes_shown(v), static_cast<long long>(first.size())) << v.RowText(2);
  EXPECT_EQ(v.RowText(1), std::string(28, ' ') + kAfter);

  ASSERT_TRUE(WriteWhole(writer, rest));
  close(writer);
  const std::string encoded = ModelEncoding(source);
  const std::string totals =
      Grouped(source.size()) + " bájt → " + Grouped(encoded.size()) + " bájt";
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& screen) { return screen.RowText(2) == totals; }))
      << v.RowText(2);
  EXPECT_EQ(v.cursor_row(), 2);
  EXPECT_EQ(v.cursor_column(), 1);
  ASSERT_TRUE(Wait(s, [&] { return ReadFile(work_ / "Proba.fhk") == encoded; }));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText("program ind"));
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
}

// A .fhk file that will not give its source back says so on the after
// screen, in the row below its text; one that will, says nothing.
TEST_F(FhkScenario, AFileThatWillNotDecodeToItsSourceIsWarnedOf) {
  const struct {
    std::string source;
    std::string row2;
  } cases[] = {
      {"ABC\r\n", ""},
      {"A\0\5BC"s, "Figyelem: a .fhk fájl nem adja vissza pontosan a forrást."},
      {"AB\x1A" + std::string(1000, 'x'),
       "Figyelem: a forrás utolsó 1 001 bájtja kimaradt a .fhk fájlból."},
      {"\x1A", "Figyelem: a .fhk fájl nem adja vissza pontosan a forrást."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.source.substr(0, 8)));
    WriteFile(work_ / "Proba", c.source);
    TerminalSession& s = Start();
    ASSERT_TRUE(ReachAfterScreen(s));
    if (c.row2.empty()) {
      // Nothing came before the key that leads on to the lister screen.
      s.Type("x");
      ASSERT_TRUE(s.WaitForText("program ind"));
      EXPECT_EQ(s.output().find("Figyelem"), std::string::npos);
    } else {
      // The line, and the cursor on the next line's start, as after any
      // line (the two may come in separate writes).
      ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
        return v.RowText(2) == c.row2 && v.cursor_row() == 3 && v.cursor_column() == 1;
      })) << s.screen().RowText(2);
      EXPECT_TRUE(IsBlackOnLightGrey(s.screen().Cell(1, 2)));
    }
    s.Signal(SIGTERM);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
    session_.reset();
  }
}

// Below the totals when a long encode showed them: a pipe, whose size is
// not known, so the warning says no count.
TEST_F(FhkScenario, TheWarningComesBelowTheTotals) {
  ASSERT_EQ(mkfifo((work_ / "fifo").c_str(), 0600), 0);
  // Read and write: the open never waits for a reader, and the pipe holds
  // the first bytes until the program opens it.
  const int fifo = open((work_ / "fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  ASSERT_EQ(write(fifo, "AB", 2), 2);
  TerminalSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type("fifo");
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("\"fifo\" fájl konverziója"));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  // The progress line comes after a second of encoding; the data ends once
  // it shows.
  ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) { return v.RowText(2).ends_with(" bájt"); }))
      << s.screen().RowText(2);
  const std::string rest =
      "C\x1A"
      "left out";
  ASSERT_EQ(write(fifo, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(fifo);
  ASSERT_TRUE(s.WaitForText("nem adja vissza")) << s.screen().RowText(3);
  EXPECT_EQ(s.screen().RowText(2), "3 bájt → 4 bájt");
  EXPECT_EQ(s.screen().RowText(3), "Figyelem: a .fhk fájl nem adja vissza pontosan a forrást.");
  EXPECT_EQ(ReadFile(work_ / "fifo.fhk"), "\0ABC"s);
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
}

// Names around the cuts of the texts built from them; the files are made
// with the names the program will derive and the lister must receive.
TEST_F(FhkScenario, NamesAroundTheTextCuts) {
  struct Case {
    std::size_t length;
    std::string target_ending;
  } cases[] = {{107, ".fhk"}, {108, ".fhk"}, {190, ".fhk"}, {191, ".fhk"},
               {251, ".fhk"}, {252, ".fh"},  {253, ".f"},   {254, "."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    fs::remove(record_);
    std::string name = LongName(c.length);
    WriteFile(work_ / name, "hello");
    std::string target = (name + ".fhk").substr(0, 255);
    ASSERT_TRUE(target.ends_with(c.target_ending));
    TerminalSession& s = Start();
    auto end = RunThrough(s, name);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, ExitedWith(0));
    EXPECT_EQ(ReadFile(work_ / target), std::string("\0hello", 6));
    EXPECT_EQ(Record()["arg1"], target);
    EXPECT_EQ(Record()["argc"], "2");
    fs::remove(work_ / target);
    fs::remove(work_ / name);
  }
}

TEST_F(FhkScenario, ConversionScreenIsCutAt255Bytes) {
  // 108 bytes: the conversion text (2n + 41 = 257) loses its last 2 bytes.
  std::string name = LongName(108);
  WriteFile(work_ / name, "z");
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type(name + std::string(keys::kEnter));
  ASSERT_TRUE(s.WaitForText("\"" + name.substr(0, 79)));
  // 255 bytes fill rows 1-3 and 15 columns of row 4: the end of the second
  // name, and "fájlba" without its "ba".
  EXPECT_EQ(v.RowText(4), name.substr(103) + ".fhk\" fájl") << v.RowText(3);
}

TEST_F(FhkScenario, ListerScreenIsCutAt255Bytes) {
  // 52 + n + 13 bytes: whole for 190, "fájlhoz" loses its "z" for 191.
  for (std::size_t n : {190u, 191u}) {
    SCOPED_TRACE(n);
    std::string name = LongName(n);
    WriteFile(work_ / name, "z");
    TerminalSession& s = Start();
    const VirtualScreen& v = s.screen();
    ASSERT_TRUE(ReachListerScreen(s, name));
    // Rows 1-3 hold 240 bytes, row 4 the last 15.
    std::string tail = name.substr(188) + (n == 190 ? ".fhk\" fájlhoz" : ".fhk\" fájlho");
    EXPECT_EQ(v.RowText(4), tail);
    s.Signal(SIGTERM);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
  }
}

TEST_F(FhkScenario, NamesWithSpacesQuotesSeparatorsLettersAndDashesReachTheListerWhole) {
  fs::create_directory(work_ / "sub");
  struct Case {
    std::string typed;
    fs::path source;
    std::string argument;
  } cases[] = {
      {"my file", work_ / "my file", "my file.fhk"},
      {"say \"hi\"", work_ / "say \"hi\"", "say \"hi\".fhk"},
      {"sub/a", work_ / "sub" / "a", "sub/a.fhk"},
      {"sub\\b", work_ / "sub" / "b", "sub/b.fhk"},
      // Typed letters of the code page reach the file system in its charset.
      {"tükörfúrógép ő", work_ / "tükörfúrógép ő", "tükörfúrógép ő.fhk"},
      // A name no option parser can take for an option.
      {"-x", work_ / "-x", "./-x.fhk"},
      {"--help", work_ / "--help", "./--help.fhk"},
      {"sub/-y", work_ / "sub" / "-y", "sub/-y.fhk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::remove(record_);
    WriteFile(c.source, "AAAAAA");
    TerminalSession& s = Start();
    auto end = RunThrough(s, c.typed);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, ExitedWith(0));
    fs::path target = c.source;
    target += ".fhk";
    EXPECT_EQ(ReadFile(target), std::string("\0\0\x05"
                                            "AA",
                                            5));
    auto record = Record();
    EXPECT_EQ(record["argc"], "2");
    EXPECT_EQ(record["arg1"], c.argument);
    EXPECT_EQ(record["readable"], "yes");
  }
}

TEST_F(FhkScenario, ExistingTargetIsEmptiedBeforeTheKeyWait) {
  WriteFile(work_ / "Proba", "AB");
  WriteFile(work_ / "Proba.fhk", "old content");
  TerminalSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("konverzi"));
  ASSERT_TRUE(Wait(s, [&] { return fs::file_size(work_ / "Proba.fhk") == 0; }));
  // Stopped at the key wait, the target stays empty.
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
  EXPECT_EQ(fs::file_size(work_ / "Proba.fhk"), 0u);
}

TEST_F(FhkScenario, ReadOnlyTargetStopsWithRunTimeError5) {
  WriteFile(work_ / "Proba", "AB");
  WriteFile(work_ / "Proba.fhk", "keep me");
  fs::permissions(work_ / "Proba.fhk", fs::perms::owner_read | fs::perms::group_read);
  shell_lines_ = "shell line 1\nshell line 2\n";
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type(keys::kEnter);
  EXPECT_EQ(EndDifference(s, ExitedWith(5)), "");
  // The user's screen is back, with the report below the shell's lines.
  ExpectShellLinesIntact(v);
  EXPECT_FALSE(v.Contains("konverzi"));
  EXPECT_TRUE(v.RowText(3).starts_with("Runtime error 5 at $")) << v.RowText(3);
  EXPECT_TRUE(v.RowText(4).starts_with("  $")) << v.RowText(4);
  EXPECT_EQ(ReadFile(work_ / "Proba.fhk"), "keep me");
}

TEST_F(FhkScenario, ListerThatDidNotRunIsToldBelowTheTextAndTakesOneKey) {
  // Not found anywhere; found but not a program that can start.
  const struct {
    bool with_lister;
    std::string line;
  } cases[] = {
      {false, "A listázó program (Vendrako.exe) nem található."},
      {true, "A listázó program (Vendrako.exe) nem indítható el."},
  };
  for (const auto& c : cases) {
    WriteFile(work_ / "Proba", "AB");
    if (c.with_lister) {
      fs::remove(bin_ / "Vendrako.exe");
      WriteFile(bin_ / "Vendrako.exe", "not a program");
      fs::permissions(bin_ / "Vendrako.exe", fs::perms::owner_all);
    }
    TerminalSession& s = Start({}, c.with_lister);
    ASSERT_TRUE(ReachListerScreen(s));
    const std::string text = s.screen().RowText(1);
    s.Type("x");
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) { return v.RowText(2) == c.line; }))
        << s.screen().RowText(2);
    EXPECT_EQ(s.screen().RowText(1), text);
    EXPECT_TRUE(IsBlackOnLightGrey(s.screen().Cell(1, 2)));
    EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
    s.Type("x");
    EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
    EXPECT_FALSE(fs::exists(record_));
  }
}

TEST_F(FhkScenario, ListerNotFoundWithoutAScreenIsOneLineOnStandardError) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.keys_through_pipe = true;
  options.output_through_pipe = true;
  TerminalSession& s = Start(options, /*with_lister=*/false);
  s.Type("\rabcd");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  // Standard error stays on the terminal.
  EXPECT_EQ(s.screen().RowText(1), "fhk: A listázó program (Vendrako.exe) nem található.");
  EXPECT_EQ(s.screen().RowText(2), "");
  EXPECT_EQ(s.piped_output(), "");
}

TEST_F(FhkScenario, ListerGetsTheUsersScreenAndItsFailureStillEndsWithStatus0) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.environment.push_back("FAKE_LISTER_STATUS=3");
  options.environment.push_back("FAKE_LISTER_SAY=lister was here");
  shell_lines_ = "shell line 1\nshell line 2\n";
  TerminalSession& s = Start(options);
  ASSERT_TRUE(ReachListerScreen(s));
  EXPECT_TRUE(s.screen().alternate_screen_shown());
  EXPECT_EQ(s.screen().cursor_colour(), "#000000");
  s.Type("x");
  // The lister writes on the user's own screen, below the shell's lines, in
  // the terminal's own cursor colour, and the cursor stays below its output.
  ASSERT_TRUE(Wait(s, [&] { return s.output().find("lister was here") != std::string::npos; }));
  // Then the program's own screen shows again for the last key (raw mode,
  // no echo).
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return v.alternate_screen_shown() && v.Contains("program ind") &&
           !s.SettingsDifference().empty();
  }));
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  ExpectShellLinesIntact(s.screen());
  EXPECT_EQ(s.screen().RowText(3), "lister was here");
  EXPECT_FALSE(s.screen().Contains("program ind"));
  EXPECT_EQ(s.screen().cursor_row(), 4);
  EXPECT_EQ(s.screen().cursor_column(), 1);
}

// What a lister killed before its own restore leaves on: its alternate
// screen, the kitty keyboard protocol's flags pushed on it, a hidden cursor,
// mouse reports.
const std::string kListerLeftovers = "\x1b[?1049h\x1b[>27u\x1b[?25l\x1b[?1000h\x1b[?1006h";

// The terminal as the program found it, after its end (EndDifference has
// checked the settings): screen, cursor, keyboard flags, mouse.
void ExpectTerminalAsFound(const TerminalSession& s) {
  const VirtualScreen& v = s.screen();
  EXPECT_FALSE(v.alternate_screen_shown());
  EXPECT_TRUE(v.cursor_visible());
  EXPECT_EQ(v.cursor_colour(), "");
  EXPECT_FALSE(v.mouse_reports());
  TerminalSession::KeyboardFlagsStacks pushed = s.KeyboardFlagsPushed();
  EXPECT_EQ(pushed.main, 0);
  EXPECT_EQ(pushed.alternate, 0);
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST_F(FhkScenario, TheLastKeyIsWaitedForOnTheProgramsOwnScreenWhateverTheListerLeft) {
  const std::string lister_text =
      "Futamhossz-kódolt fájlt listázó program indítása a \"Proba.fhk\" fájlhoz";
  struct Case {
    const char* name;
    std::string says;
    bool killed;  // by SIGKILL, before its own restore
  } cases[] = {
      {"ends", "lister was here", false},
      {"killed", kListerLeftovers + "killed lister", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(record_);
    WriteFile(work_ / "Proba", "AB");
    SessionOptions options;
    options.kitty_keyboard = true;
    options.environment.push_back("FAKE_LISTER_SAY=" + c.says);
    if (c.killed)
      options.environment.push_back("FAKE_LISTER_WAIT_FOR=" + (root_ / "never").string());
    shell_lines_ = "shell line 1\nshell line 2\n";
    TerminalSession& s = Start(options);
    ASSERT_TRUE(ReachListerScreen(s));
    s.Type("x");
    ASSERT_TRUE(Wait(s, [&] { return !Record()["content"].empty(); }));
    if (c.killed) kill(std::stoi(Record()["pid"]), SIGKILL);
    // The lister screen again, on the program's screen, for the last key:
    // its whole frame (the bottom-right cell, the cursor shown at its end).
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return v.alternate_screen_shown() && v.RowText(1) == std::string(5, ' ') + lister_text &&
             IsBlackOnLightGrey(v.Cell(80, 25)) && v.cursor_visible() &&
             !s.SettingsDifference().empty();
    })) << s.screen().RowText(1);
    const VirtualScreen& v = s.screen();
    EXPECT_TRUE(IsBlackOnLightGrey(v.Cell(1, 1)));
    EXPECT_EQ(v.cursor_colour(), "#000000");
    EXPECT_FALSE(v.mouse_reports());
    // Only the program's own flags are pushed there now.
    EXPECT_EQ(s.KeyboardFlagsPushed().alternate, 1);
    EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
    s.Type("x");
    EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
    ExpectTerminalAsFound(s);
    ExpectShellLinesIntact(v);
    EXPECT_EQ(v.RowText(3), c.killed ? "" : "lister was here");
  }
}

// The modes a full-screen program commonly turns on, which this program
// never sets: after the lister, however it ended, the shell's arrow keys,
// keypad, pastes and focus changes arrive in their plain forms again.
TEST_F(FhkScenario, ModesTheListerLeavesOnAreOffAfterTheProgram) {
  const std::string modes_on = "\x1b[?1h\x1b=\x1b[?2004h\x1b[?1004h";
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed lister" : "lister that ends");
    fs::remove(record_);
    WriteFile(work_ / "Proba", "AB");
    SessionOptions options;
    options.environment.push_back("FAKE_LISTER_SAY=" + modes_on + "lister was here");
    if (killed) options.environment.push_back("FAKE_LISTER_WAIT_FOR=" + (root_ / "never").string());
    TerminalSession& s = Start(options);
    ASSERT_TRUE(ReachListerScreen(s));
    s.Type("x");
    ASSERT_TRUE(Wait(s, [&] { return !Record()["content"].empty(); }));
    if (killed) {
      ASSERT_TRUE(s.WaitForText("lister was here"));
      kill(std::stoi(Record()["pid"]), SIGKILL);
    }
    // The program's own screen for the last key: the modes are off there too.
    ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
      return v.alternate_screen_shown() && v.Contains("program ind") &&
             !s.SettingsDifference().empty();
    }));
    EXPECT_EQ(s.screen().KeysSent(), VirtualScreen::kPlainKeysSent);
    s.Type("x");
    auto end = s.WaitForExit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, ExitedWith(0)) << Describe(*end);
    ExpectTerminalAsFound(s);
    EXPECT_EQ(s.screen().KeysSent(), VirtualScreen::kPlainKeysSent);
  }
}

// A terminal reports any size from 0 x 0 to 65535 x 65535: the buffer
// takes a size a console can have, the first screen comes, and memory stays
// small (under an address-space limit that a buffer of the reported size
// would exceed many times over).
TEST_F(FhkScenario, ATerminalOfAnySizeGetsABoundedBuffer) {
#if defined(__SANITIZE_ADDRESS__)
  // The address-space limit leaves AddressSanitizer no room for its shadow.
  GTEST_SKIP() << "under AddressSanitizer";
#endif
  const char* const kSizes[] = {"rows 65535 cols 65535", "rows 0 cols 0", "rows 65535 cols 1",
                                "rows 1 cols 65535"};
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    shell_command_ = std::string("stty ") + size + " && ulimit -v 262144";
    TerminalSession& s = Start();
    ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) { return v.alternate_screen_shown(); }))
        << s.output().substr(0, 200);
    std::optional<TerminalSession::Job> job = s.ProgramJob();
    ASSERT_TRUE(job.has_value());
    const long peak_kib = PeakMemoryKib(job->program);
    EXPECT_GT(peak_kib, 0);
    EXPECT_LT(peak_kib, 64 * 1024);
    if (std::string(size) == "rows 0 cols 0") {
      EXPECT_TRUE(s.WaitForText(kPrompt));
    }
    s.Type(keys::kCtrlC);
    auto end = s.WaitForExit();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, KilledBy(SIGINT)) << Describe(*end);
    EXPECT_EQ(s.SettingsDifference(), "");
    EXPECT_FALSE(s.screen().alternate_screen_shown());
  }
}

TEST_F(FhkScenario, AnEndingSignalReachesTheListerBeforeTheProgramEnds) {
  // A lister that ends by the signal, and one that ignores it and is killed.
  for (bool ignores : {false, true}) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (ignores ? ", ignored" : ""));
      fs::remove(record_);
      WriteFile(work_ / "Proba", "AB");
      SessionOptions options;
      options.kitty_keyboard = true;
      options.environment.push_back("FAKE_LISTER_SAY=" + kListerLeftovers + "lister runs");
      options.environment.push_back("FAKE_LISTER_WAIT_FOR=" + (root_ / "never").string());
      if (ignores) options.environment.push_back("FAKE_LISTER_IGNORE_SIGNALS=1");
      shell_lines_ = "shell line 1\nshell line 2\n";
      TerminalSession& s = Start(options);
      ASSERT_TRUE(ReachListerScreen(s));
      const pid_t program = s.ProgramJob()->program;
      s.Type("x");
      ASSERT_TRUE(s.WaitForText("lister runs"));
      ASSERT_TRUE(Wait(s, [&] { return !Record()["pid"].empty(); }));
      const pid_t lister = std::stoi(Record()["pid"]);
      // To the program alone, as `kill` from another terminal sends it.
      kill(program, sig);
      EXPECT_EQ(EndDifference(s, KilledBy(sig)), "");
      EXPECT_TRUE(ProcessGone(lister));
      ExpectTerminalAsFound(s);
      ExpectShellLinesIntact(s.screen());
    }
  }
}

TEST_F(FhkScenario, KeysTheListerLeavesEndTheFinalWait) {
  WriteFile(work_ / "Proba", "AB");
  fs::path go = root_ / "go";
  SessionOptions options;
  options.environment.push_back("FAKE_LISTER_WAIT_FOR=" + go.string());
  TerminalSession& s = Start(options);
  ASSERT_TRUE(ReachListerScreen(s));
  s.Type("x");
  ASSERT_TRUE(Wait(s, [&] { return fs::exists(record_); }));
  // Typed while the lister runs and does not read it.
  s.Type("k");
  WriteFile(go, "");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(FhkScenario, KeysTypedAheadAreLeftForTheLister) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.environment.push_back("FAKE_LISTER_READ=1");
  TerminalSession& s = Start(options);
  ASSERT_TRUE(ReachListerScreen(s));
  // "x" ends the wait; the rest was typed for the lister.
  s.Type("xyz");
  ASSERT_TRUE(Wait(s, [&] { return fs::exists(record_); }));
  EXPECT_EQ(Record()["keys"], "yz");
  // The program still waits for its own last key.
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(FhkScenario, ArrowKeyAtTheAfterScreenAlsoEndsTheNextWait) {
  WriteFile(work_ / "Proba", "AB");
  TerminalSession& s = Start();
  ASSERT_TRUE(ReachAfterScreen(s));
  // Its first code ends the wait for the lister screen, its second the wait
  // on that screen: the lister starts without another key.
  s.Type(keys::kUp);
  ASSERT_TRUE(Wait(s, [&] { return fs::exists(record_); }));
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(FhkScenario, BadAnswersNeverTouchOtherFiles) {
  WriteFile(work_ / "Proba", "source");
  WriteFile(work_ / "Proba.fhk", "old");
  WriteFile(work_ / "other", "other");
  TerminalSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  // Control bytes, a directory, a missing directory, 254 bytes of nothing.
  s.Type("\x01\x02\t\x1b[1;5A");
  s.Type(keys::kEnter);
  s.Type(".");
  s.Type(keys::kEnter);
  s.Type("nodir/x");
  s.Type(keys::kEnter);
  s.Type(std::string(300, 'q'));
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen& v) {
    return v.cursor_row() >= 8 && v.RowText(v.cursor_row()) == kPrompt;
  })) << s.screen().RowText(6);
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
  EXPECT_EQ(ReadFile(work_ / "Proba"), "source");
  EXPECT_EQ(ReadFile(work_ / "Proba.fhk"), "old");
  EXPECT_EQ(ReadFile(work_ / "other"), "other");
  std::size_t entries = std::distance(fs::directory_iterator(work_), fs::directory_iterator());
  EXPECT_EQ(entries, 3u);
}

TEST_F(FhkScenario, PipedKeysRunAWholeConversionWithoutATerminal) {
  WriteFile(work_ / "Proba", "AAAAAB");
  SessionOptions options;
  options.keys_through_pipe = true;
  options.output_through_pipe = true;
  TerminalSession& s = Start(options);
  s.Type("\rabcd");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  EXPECT_EQ(ReadFile(work_ / "Proba.fhk"), std::string("\0\0\x05"
                                                       "AB",
                                                       5));
  EXPECT_EQ(Record()["arg1"], "Proba.fhk");
  // Nothing is drawn on an output that is not a terminal.
  EXPECT_EQ(s.piped_output(), "");
}

TEST_F(FhkScenario, ClosedStandardInputCountsAsEndedInput) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.working_directory = work_;
  session_ = std::make_unique<TerminalSession>(
      std::vector<std::string>{"/bin/sh", "-c", std::string("exec '") + kFhk + "' <&-"}, options);
  EXPECT_EQ(EndDifference(*session_, ExitedWith(1)), "");
  EXPECT_TRUE(session_->screen().Contains("fhk: input ended while waiting for a key"));
}

TEST_F(FhkScenario, PipedKeysThatEndEarlyGiveStatus1) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.keys_through_pipe = true;
  options.output_through_pipe = true;
  TerminalSession& s = Start(options);
  s.Type("\r");
  s.CloseInput();
  EXPECT_EQ(EndDifference(s, ExitedWith(1)), "");
  EXPECT_TRUE(s.screen().Contains("fhk: input ended while waiting for a key"));
  EXPECT_EQ(s.piped_output(), "");
}

// Keys from terminals of several kinds, and the keyboard protocols.

TEST_F(FhkScenario, AltWithACursorKeyEndsTheWaitOnATerminalWithoutReleases) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.environment.push_back("TERM=vt220");
  TerminalSession& s = Start(options);
  ASSERT_TRUE(ReachAfterScreen(s));
  // Alt+Up: Alt held, the key at keypad 8, Alt released: code 8, which ends
  // this one wait.
  s.Type("\x1b\x1b[A");
  ASSERT_TRUE(s.WaitForText("program ind"));
  EXPECT_FALSE(fs::exists(record_));
  s.Type("x");
  ASSERT_TRUE(Wait(s, [&] { return fs::exists(record_); }));
  s.Type("x");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
}

TEST_F(FhkScenario, LinuxConsoleKeypadFiveAndShiftF1EndWaits) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.environment.push_back("TERM=linux");
  TerminalSession& s = Start(options);
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type(keys::kEnter);
  ASSERT_TRUE(s.WaitForText("\"Proba"));
  // Keypad 5 is an extended key: it ends this wait and the next.
  s.Type("\x1b[G");
  ASSERT_TRUE(s.WaitForText("program ind"));
  // Shift+F1 there, F13 elsewhere: extended too, so it ends the lister
  // screen's wait and the last one.
  s.Type("\x1b[25~");
  EXPECT_EQ(EndDifference(s, ExitedWith(0)), "");
  EXPECT_TRUE(fs::exists(record_));
  // No keyboard query goes to the Linux console, which would misread it.
  EXPECT_EQ(s.output().find("\x1b[?u"), std::string::npos);
}

std::vector<std::size_t> Occurrences(const std::string& text, std::string_view what) {
  std::vector<std::size_t> at;
  for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) {
    at.push_back(i);
  }
  return at;
}

// Checks that `on` and `off` alternate in the output, starting with `on`,
// and that the protocol is off at its end; `on` comes before the first
// screen, right after the alternate screen is entered.
void ExpectTurnedOnAndOff(const std::string& out, std::string_view on, std::string_view off) {
  std::vector<std::size_t> ons = Occurrences(out, on), offs = Occurrences(out, off);
  ASSERT_FALSE(ons.empty());
  ASSERT_EQ(ons.size(), offs.size());
  for (std::size_t i = 0; i < ons.size(); ++i) {
    EXPECT_LT(ons[i], offs[i]);
    if (i + 1 < ons.size()) {
      EXPECT_LT(offs[i], ons[i + 1]);
    }
  }
  EXPECT_LT(out.find("\x1b[?1049h"), ons[0]);
  EXPECT_LT(ons[0], out.find("Futamhossz"));
}

TEST_F(FhkScenario, KeyboardProtocolsAreTurnedOnWithTheFirstScreenAndOffOnEveryWayOut) {
  struct Protocol {
    const char* name;
    bool kitty;
    std::string on, off, ctrl_c;
  };
  const Protocol kProtocols[] = {
      {"kitty", true, "\x1b[>27u", "\x1b[<u", "\x1b[99;5u"},
      {"modifyOtherKeys", false, "\x1b[>4;2m", "\x1b[>4m", "\x1b[27;5;99~"},
  };
  enum class Way { kNormalEnd, kCtrlC, kSigterm, kFatalReport };
  for (const Protocol& p : kProtocols) {
    for (Way way : {Way::kNormalEnd, Way::kCtrlC, Way::kSigterm, Way::kFatalReport}) {
      SCOPED_TRACE(std::string(p.name) + " way " + std::to_string(static_cast<int>(way)));
      fs::remove(work_ / "Proba.fhk");
      fs::remove(record_);
      WriteFile(work_ / "Proba", "AB");
      if (way == Way::kFatalReport) {
        WriteFile(work_ / "Proba.fhk", "keep me");
        fs::permissions(work_ / "Proba.fhk", fs::perms::owner_read);
      }
      SessionOptions options;
      options.kitty_keyboard = p.kitty;
      options.environment.push_back("TERM=xterm-256color");
      options.environment.push_back("FAKE_LISTER_SAY=lister was here");
      TerminalSession& s = Start(options);
      std::optional<ProcessEnd> end;
      switch (way) {
        case Way::kNormalEnd:
          ASSERT_TRUE(ReachListerScreen(s));
          s.Type(p.kitty ? "\x1b[120u" : "x");
          // Written on the user's screen, which the program's own may
          // cover again at once.
          ASSERT_TRUE(
              Wait(s, [&] { return s.output().find("lister was here") != std::string::npos; }));
          s.Type("x");
          end = s.WaitForExit();
          ASSERT_EQ(end, ExitedWith(0));
          // Off before the lister starts, and on again after it for the
          // last key, on the program's own screen.
          EXPECT_LT(s.output().find(p.off), s.output().find("lister was here"));
          EXPECT_GT(s.output().rfind(p.on), s.output().find("lister was here"));
          break;
        case Way::kCtrlC:
          ASSERT_TRUE(s.WaitForText(kPrompt));
          s.Type(p.ctrl_c);
          end = s.WaitForExit();
          ASSERT_EQ(end, KilledBy(SIGINT));
          break;
        case Way::kSigterm:
          ASSERT_TRUE(s.WaitForText(kPrompt));
          s.Signal(SIGTERM);
          end = s.WaitForExit();
          ASSERT_EQ(end, KilledBy(SIGTERM));
          break;
        case Way::kFatalReport:
          ASSERT_TRUE(s.WaitForText(kPrompt));
          s.Type(keys::kEnter);
          end = s.WaitForExit();
          ASSERT_EQ(end, ExitedWith(5));
          EXPECT_LT(s.output().rfind(p.off), s.output().find("Runtime error 5"));
          fs::permissions(work_ / "Proba.fhk", fs::perms::owner_all);
          break;
      }
      ExpectTurnedOnAndOff(s.output(), p.on, p.off);
      EXPECT_EQ(s.SettingsDifference(), "");
      session_.reset();
    }
  }
}

// Under a keyboard protocol Ctrl+C is a key sequence, not a signal from the
// terminal: typed during a long encode, it still ends the program at once,
// by SIGINT, with the terminal as it was found and the protocol off.
TEST_F(FhkScenario, CtrlCUnderAKeyboardProtocolEndsALongEncode) {
  struct Case {
    const char* name;
    bool kitty;
    std::string off, ctrl_c;
  };
  const Case cases[] = {
      {"kitty", true, "\x1b[<u", "\x1b[99;5u"},
      {"modifyOtherKeys", false, "\x1b[>4m", "\x1b[27;5;99~"},
  };
  { std::ofstream(work_ / "Proba"); }
  fs::resize_file(work_ / "Proba", std::uintmax_t{4} << 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionOptions options;
    options.kitty_keyboard = c.kitty;
    options.environment.push_back("TERM=xterm-256color");
    TerminalSession& s = Start(options);
    ASSERT_TRUE(ReachAfterScreen(s));
    // The progress line shows once the encode has run for a second.
    ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& screen) { return PercentOnRow2(screen) >= 0; },
                            std::chrono::seconds(120)));
    s.Type(c.ctrl_c);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGINT), std::chrono::seconds(20)), "");
    EXPECT_NE(s.output().rfind(c.off), std::string::npos);
    session_.reset();
  }
}

// A writer that puts one byte a second into the FIFO `path` (opening it
// waits for a reader), until the reader is gone.
pid_t StartTrickle(const fs::path& path) {
  std::vector<std::string> args = {"/bin/sh", "-c", "while printf A; do sleep 1; done > \"$0\"",
                                   path.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

TEST_F(FhkScenario, AStalledSourceLeavesCtrlCRedrawsAndTheProgressLineWorking) {
  // Under a keyboard protocol Ctrl+C is a key sequence that only the
  // program reads; the source's reads must not keep it from reading keys.
  struct Protocol {
    const char* name;
    bool kitty;
    std::string ctrl_c;
  };
  const Protocol kProtocols[] = {
      {"kitty", true, "\x1b[99;5u"},
      {"modifyOtherKeys", false, "\x1b[27;5;99~"},
  };
  ASSERT_EQ(mkfifo((work_ / "fifo").c_str(), 0600), 0);
  for (const Protocol& p : kProtocols) {
    for (bool trickles : {false, true}) {
      SCOPED_TRACE(std::string(p.name) + (trickles ? ", trickling" : ", no writer"));
      SessionOptions options;
      options.kitty_keyboard = p.kitty;
      options.environment.push_back("TERM=xterm-256color");
      TerminalSession& s = Start(options);
      ASSERT_TRUE(s.WaitForText(kPrompt));
      const pid_t writer = trickles ? StartTrickle(work_ / "fifo") : -1;
      s.Type("fifo");
      s.Type(keys::kEnter);
      if (!trickles) {
        // The answer taken (the cursor on the next row): the open waits
        // for a writer that never comes.
        ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) { return v.cursor_row() == 3; }));
      } else {
        ASSERT_TRUE(s.WaitForText("\"fifo\" fájl konverziója"));
        s.Type("x");
        ASSERT_TRUE(s.WaitForText(kAfter));
        // A byte a second: the progress line comes by time, after a second.
        ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
          return v.RowText(2).ends_with(" bájt");
        })) << s.screen().RowText(2);
        // A resize while a read waits: painted afresh at once.
        s.Resize(60, 20, /*clear=*/true);
        ASSERT_TRUE(s.WaitUntil([](const VirtualScreen& v) {
          return v.RowText(1) == std::string(28, ' ') + kAfter &&
                 IsBlackOnLightGrey(v.Cell(60, 20));
        })) << s.screen().RowText(1);
      }
      s.Type(p.ctrl_c);
      const std::string end = EndDifference(s, KilledBy(SIGINT));
      if (writer > 0) {
        kill(writer, SIGTERM);
        waitpid(writer, nullptr, 0);
      }
      EXPECT_EQ(end, "");
      EXPECT_FALSE(s.screen().alternate_screen_shown());
      session_.reset();
    }
  }
}

TEST_F(FhkScenario, KeypadEnterIsEnterInAlacrittyBeforeItsKittyProtocol) {
  // alacritty 0.11 sends keypad Enter as ESC O M with the keypad in
  // application mode, and otherwise as a line feed, which is Ctrl+Enter.
  struct Case {
    const char* term;
    bool kitty;               // it answers the kitty protocol's query (0.13 on)
    bool application_keypad;  // wanted while the program runs
  } cases[] = {
      {"alacritty", false, true},
      {"alacritty", true, false},        // keypad keys told apart by the protocol
      {"xterm-256color", false, false},  // its keypad Enter is a carriage return
  };
  WriteFile(work_ / "A", "AAAAAA");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.kitty ? " with the kitty protocol" : ""));
    SessionOptions options;
    options.kitty_keyboard = c.kitty;
    options.environment.push_back(std::string("TERM=") + c.term);
    TerminalSession& s = Start(options);
    ASSERT_TRUE(s.WaitForText(kPrompt));
    EXPECT_EQ(s.ApplicationKeypad(), c.application_keypad);
    s.Type("A");
    if (c.kitty) {
      s.Type("\x1b[57414u");  // keypad Enter in the kitty protocol
    } else if (c.term == std::string_view("alacritty")) {
      s.Type(s.ApplicationKeypad() ? "\x1bOM" : "\n");
    } else {
      s.Type("\r");
    }
    ASSERT_TRUE(s.WaitForText("\"A\" fájl konverziója")) << s.screen().RowText(2);
    s.Signal(SIGTERM);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
    EXPECT_FALSE(s.ApplicationKeypad()) << "left on";
    session_.reset();
  }
}

TEST_F(FhkScenario, KittyProtocolMakesAltKeypadCompositionWork) {
  WriteFile(work_ / "A", "AAAAAA");
  SessionOptions options;
  options.kitty_keyboard = true;
  options.environment.push_back("TERM=xterm-kitty");
  TerminalSession& s = Start(options);
  ASSERT_TRUE(s.WaitForText(kPrompt));
  ASSERT_NE(s.output().find("\x1b[>27u"), std::string::npos);
  // Alt held, keypad 6 and keypad 5 pressed and released, Alt released:
  // the character 65, then Enter.
  s.Type(
      "\x1b[57443;3u\x1b[57405;3u\x1b[57405;3:3u\x1b[57404;3u\x1b[57404;3:3u"
      "\x1b[57443;1:3u\x1b[13u\x1b[13;1:3u");
  ASSERT_TRUE(s.WaitForText("\"A\" f"));
  s.Type("\x1b[120u");
  ASSERT_TRUE(s.WaitForText(kAfter));
  s.Signal(SIGTERM);
  EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
}

TEST_F(FhkScenario, NoKittyProtocolWithoutItsAnswer) {
  WriteFile(work_ / "Proba", "AB");
  for (bool answers_anything : {true, false}) {
    SCOPED_TRACE(answers_anything ? "answers device attributes only" : "answers nothing");
    SessionOptions options;
    options.answer_queries = answers_anything;
    options.environment.push_back("TERM=xterm-kitty");
    TerminalSession& s = Start(options);
    ASSERT_TRUE(s.WaitForText(kPrompt));
    EXPECT_NE(s.output().find("\x1b[?u"), std::string::npos);
    EXPECT_EQ(s.output().find("\x1b[>27u"), std::string::npos);
    // The terminal type still takes modifyOtherKeys.
    EXPECT_NE(s.output().find("\x1b[>4;2m"), std::string::npos);
    s.Signal(SIGTERM);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
    session_.reset();
  }
}

// Every signal whose default action ends a process ends the program by that
// signal, with the terminal and the user's screen as they were; the two the
// program ignores on purpose (failed writes come back as errors) do nothing.
TEST_F(FhkScenario, EverySignalThatEndsAProcessRestoresTheTerminal) {
  shell_lines_ = "shell line 1\nshell line 2\n";
  std::vector<int> ending = {SIGHUP,    SIGINT,  SIGQUIT,  SIGTRAP,      SIGABRT, SIGUSR1, SIGUSR2,
                             SIGALRM,   SIGTERM, SIGXCPU,  SIGVTALRM,    SIGPROF, SIGIO,   SIGSYS,
                             SIGSTKFLT, SIGPWR,  SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (int sig : ending) {
    SCOPED_TRACE(strsignal(sig));
    TerminalSession& s = Start();
    ASSERT_TRUE(s.WaitForText(kPrompt));
    s.Signal(sig);
    EXPECT_EQ(EndDifference(s, KilledBy(sig)), "");
    EXPECT_TRUE(s.screen().cursor_visible());
    ExpectShellLinesIntact(s.screen());
  }
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalSession& s = Start();
    ASSERT_TRUE(s.WaitForText(kPrompt));
    s.Signal(sig);
    s.Type("z");
    ASSERT_TRUE(s.WaitForText(kPrompt + "z"));
    s.Signal(SIGTERM);
    EXPECT_EQ(EndDifference(s, KilledBy(SIGTERM)), "");
  }
}

TEST_F(FhkScenario, CpuTimeLimitEndsTheEncodingWithTheTerminalRestored) {
  // A large source with nothing on disk: a sparse file, far more than a
  // second of work. (512 MiB of zeros took only 0.6-1.6 s of processor
  // time, so the encode could end before the limit and the program then
  // waited for a key until the test's deadline.)
  { std::ofstream(work_ / "Proba"); }
  fs::resize_file(work_ / "Proba", std::uintmax_t{16} << 30);
  SessionOptions options;
  options.working_directory = work_;
  options.environment = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  session_ = std::make_unique<TerminalSession>(
      AfterShellLines("shell line 1\nshell line 2\n",
                      {"/bin/sh", "-c", "ulimit -S -t 1; exec \"$0\"", kFhk}),
      options);
  TerminalSession& s = *session_;
  ASSERT_TRUE(ReachAfterScreen(s));
  EXPECT_EQ(EndDifference(s, KilledBy(SIGXCPU), std::chrono::seconds(60)), "");
  ExpectShellLinesIntact(s.screen());
}

// Stops reading the terminal (as a frozen emulator or a stalled connection
// does) and resizes it until the program, drawing, is blocked in a write.
bool StallTheTerminal(TerminalSession& s) {
  auto blocked_in = [&s](std::initializer_list<long> calls) {
    std::optional<long> call = s.BlockedSystemCall();
    return call && std::find(calls.begin(), calls.end(), *call) != calls.end();
  };
  for (int i = 0; i < 1000; ++i) {
    s.Resize(80 + i % 2, 25);
    s.WaitWithoutReading([&] { return blocked_in({SYS_write, SYS_poll, SYS_ppoll}); });
    if (blocked_in({SYS_write})) return true;
  }
  return false;
}

TEST_F(FhkScenario, EndingSignalsEndTheProgramWhenTheTerminalReadsNothing) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalSession& s = Start();
    ASSERT_TRUE(s.WaitForText(kPrompt));
    ASSERT_TRUE(StallTheTerminal(s));
    s.Signal(sig);
    auto end = s.WaitForExitWithoutReading();
    ASSERT_TRUE(end.has_value()) << "still blocked";
    EXPECT_EQ(*end, KilledBy(sig)) << Describe(*end);
    EXPECT_EQ(s.SettingsDifference(), "");
  }
}

TEST_F(FhkScenario, FaultReportOnATerminalThatReadsNothingRestoresTheSettingsFirst) {
  TerminalSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  ASSERT_TRUE(StallTheTerminal(s));
  // A fault while the program waits on the terminal: the settings come back
  // although the report can't be written, and an ending signal still ends it.
  s.Signal(SIGSEGV);
  ASSERT_TRUE(s.WaitWithoutReading([&] { return s.SettingsDifference().empty(); }))
      << s.SettingsDifference();
  s.Signal(SIGTERM);
  auto end = s.WaitForExitWithoutReading();
  ASSERT_TRUE(end.has_value()) << "still blocked";
  EXPECT_EQ(*end, KilledBy(SIGTERM)) << Describe(*end);
}

}  // namespace
}  // namespace fhk::e2e

// The real fhk in a pseudo-terminal: the whole run from the title to the
// lister and the last key, with real files and a stand-in lister that records
// what it was given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "hex.h"
#include "terminal_harness.h"

namespace fhk::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char* const kFhk = FHK_PROGRAM;
const char* const kFakeLister = FHK_FAKE_LISTER;

const std::string kTitle = "Futamhossz-kódolás";
const std::string kPrompt = "A tömörítendő fájl (Proba):";
const std::string kAfter = "Futamhossz-kódolás után";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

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
    session_ = std::make_unique<TerminalSession>(std::vector<std::string>{kFhk, "ignored-arg"},
                                                 options);
    return *session_;
  }

  // The lister's record as key -> value; empty when it never ran.
  std::map<std::string, std::string> Record() const {
    std::map<std::string, std::string> values;
    std::istringstream in(ReadFile(record_));
    for (std::string line; std::getline(in, line);) {
      std::size_t eq = line.find('=');
      if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
  }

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

  fs::path root_, work_, bin_, record_;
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
  const std::string expected = "\x00" "A" "\x00\x05" "B" "CCCD" "\x00\x06\x00" "E\r\n"s;
  ASSERT_TRUE(Wait(s, [&] { return ReadFile(work_ / "Proba.fhk") == expected; }))
      << Hex(ReadFile(work_ / "Proba.fhk"));

  s.Type("x");
  const std::string lister = "Futamhossz-kódolt fájlt listázó program indítása a \"Proba.fhk\" fájlhoz";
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
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0)) << Describe(*end);
  EXPECT_EQ(s.SettingsDifference(), "");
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
  for (int i = 1; i <= 23; ++i) {
    s.Type("no" + std::to_string(i));
    s.Type(keys::kEnter);
  }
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
    ASSERT_TRUE(s.WaitForExit().has_value());
  }
}

TEST_F(FhkScenario, NamesWithSpacesQuotesSeparatorsAndLettersReachTheListerWhole) {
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
    EXPECT_EQ(ReadFile(target), std::string("\0\0\x05" "AA", 5));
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
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, KilledBy(SIGTERM));
  EXPECT_EQ(fs::file_size(work_ / "Proba.fhk"), 0u);
  EXPECT_EQ(s.SettingsDifference(), "");
}

TEST_F(FhkScenario, ReadOnlyTargetStopsWithRunTimeError5) {
  WriteFile(work_ / "Proba", "AB");
  WriteFile(work_ / "Proba.fhk", "keep me");
  fs::permissions(work_ / "Proba.fhk", fs::perms::owner_read | fs::perms::group_read);
  TerminalSession& s = Start();
  const VirtualScreen& v = s.screen();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type(keys::kEnter);
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(5));
  // The conversion screen still shows, with the report below it.
  EXPECT_TRUE(v.Contains("\"Proba\" fájl konverziója"));
  EXPECT_TRUE(v.RowText(2).starts_with("Runtime error 5 at $")) << v.RowText(2);
  EXPECT_TRUE(v.RowText(3).starts_with("  $")) << v.RowText(3);
  EXPECT_EQ(ReadFile(work_ / "Proba.fhk"), "keep me");
  EXPECT_EQ(s.SettingsDifference(), "");
}

TEST_F(FhkScenario, MissingListerShowsNothingAndTakesOneKey) {
  WriteFile(work_ / "Proba", "AB");
  TerminalSession& s = Start({}, /*with_lister=*/false);
  ASSERT_TRUE(ReachListerScreen(s));
  std::string screen_before = s.screen().RowText(1);
  s.Type("x");
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
  EXPECT_EQ(s.screen().RowText(1), screen_before);
  s.Type("x");
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(FhkScenario, ListerFailureStillEndsWithStatus0) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.environment.push_back("FAKE_LISTER_STATUS=3");
  options.environment.push_back("FAKE_LISTER_SAY=lister was here");
  TerminalSession& s = Start(options);
  ASSERT_TRUE(ReachListerScreen(s));
  s.Type("x");
  // The lister's output stays on the screen: nothing is redrawn after it,
  // and the cursor stays below it.
  ASSERT_TRUE(s.WaitForText("lister was here"));
  EXPECT_TRUE(s.screen().Contains("program ind"));
  EXPECT_EQ(s.screen().RowText(2), "lister was here");
  // Typed only once the program has the keyboard again (raw mode, no echo).
  ASSERT_TRUE(s.WaitUntil([&](const VirtualScreen&) { return !s.SettingsDifference().empty(); }));
  s.Type("x");
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
  EXPECT_EQ(s.SettingsDifference(), "");
  EXPECT_EQ(s.screen().cursor_row(), 3);
  EXPECT_EQ(s.screen().cursor_column(), 1);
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
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
  EXPECT_EQ(s.SettingsDifference(), "");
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
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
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
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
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
  ASSERT_TRUE(s.WaitForExit().has_value());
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
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(0));
  EXPECT_EQ(ReadFile(work_ / "Proba.fhk"), std::string("\0\0\x05" "AB", 5));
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
  auto end = session_->WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(1));
  EXPECT_TRUE(session_->screen().Contains("fhk: input ended while waiting for a key"));
  EXPECT_EQ(session_->SettingsDifference(), "");
}

TEST_F(FhkScenario, PipedKeysThatEndEarlyGiveStatus1) {
  WriteFile(work_ / "Proba", "AB");
  SessionOptions options;
  options.keys_through_pipe = true;
  options.output_through_pipe = true;
  TerminalSession& s = Start(options);
  s.Type("\r");
  s.CloseInput();
  auto end = s.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ExitedWith(1));
  EXPECT_TRUE(s.screen().Contains("fhk: input ended while waiting for a key"));
  EXPECT_EQ(s.piped_output(), "");
}

}  // namespace
}  // namespace fhk::e2e

// The real fhk.exe in a console of its own: the whole run from the title to
// the lister and the last key, with real files and a stand-in lister that
// records what it was given. The screens are read back cell by cell.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>

#include "console_harness.h"
#include "hex.h"
#include "scenario_directory_windows.h"
#include "scenario_files.h"

namespace fhk::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
namespace keys = console_keys;

const std::string kTitle = "Futamhossz-kódolás";
const std::string kPrompt = "A tömörítendő fájl (Proba):";
const std::string kAfter = "Futamhossz-kódolás után";
const std::string kListerScreen = "Futamhossz-kódolt fájlt listázó program indítása a \"";
constexpr std::uint16_t kMessageColours = 0x70;  // black on light grey

class FhkScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScenarioDirectory("fhk_e2e_");
    work_ = root_ / "work";
    bin_ = root_ / "bin";
    path_ = root_ / "path";
    for (const fs::path& dir : {work_, bin_, path_}) fs::create_directories(dir);
    // fhk.exe in a directory of its own, where it looks for the lister
    // first; the stand-in lister there, or on PATH.
    fs::copy_file(Beside("fhk.exe"), bin_ / "fhk.exe");
    fs::copy_file(Beside("fake_lister.exe"), bin_ / "Vendrako.exe");
    record_ = root_ / "record";
  }
  void TearDown() override {
    session_.reset();
    EXPECT_EQ(RemoveScenarioDirectory(root_), "") << "the test's directory can't be removed";
  }

  // The stand-in lister on PATH instead of beside fhk.exe.
  void MoveListerToPath() { fs::rename(bin_ / "Vendrako.exe", path_ / "Vendrako.exe"); }

  // Starts fhk.exe in the work directory.
  ConsoleSession& Start(std::vector<std::string> environment = {}) {
    ConsoleOptions options;
    options.working_directory = work_.string();
    options.environment = {"PATH=" + path_.string() + ";C:\\windows\\system32;C:\\windows",
                           "FAKE_LISTER_RECORD=" + record_.string(), "FHK_TEST_MARK=inherited"};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    session_ = std::make_unique<ConsoleSession>((bin_ / "fhk.exe").string(),
                                                "\"fhk.exe\" ignored-arg", options);
    return *session_;
  }

  // A command line of cmd.exe, as a user types it, in the work directory
  // with fhk.exe's directory on PATH.
  ConsoleSession& StartCommand(const std::string& command) {
    ConsoleOptions options;
    options.working_directory = work_.string();
    options.environment = {"PATH=" + bin_.string() + ";C:\\windows\\system32;C:\\windows"};
    session_.reset();
    session_ = std::make_unique<ConsoleSession>("C:\\windows\\system32\\cmd.exe",
                                                "cmd.exe /c " + command, options);
    return *session_;
  }

  // The lister's record as key -> value; empty when it never ran.
  std::map<std::string, std::string> Record() const { return ReadRecord(record_); }

  bool WaitForRecord(ConsoleSession& s) {
    return s.WaitUntil([this](const ConsoleScreen&) { return !Record()["argc"].empty(); });
  }

  fs::path root_, work_, bin_, path_, record_;
  std::unique_ptr<ConsoleSession> session_;
};

TEST_F(FhkScenario, TypicalRunWithAnEmptyAnswer) {
  const std::string source = "ABBBBBCCCD\0\0\0\0\0\0E\r\n"s;
  WriteFile(work_ / "Proba", source);
  ConsoleSession& s = Start();

  // Cells are written one by one: the cursor is placed after the last.
  ASSERT_TRUE(s.WaitUntil([](const ConsoleScreen& screen) {
    return screen.RowText(2) == kPrompt && screen.cursor_column() == 28;
  }));
  ConsoleScreen v = s.last_screen();
  EXPECT_EQ(v.RowText(1), std::string(31, ' ') + kTitle);
  for (int column : {1, 32, 49, 80}) EXPECT_EQ(v.Cell(column, 1).attribute, kMessageColours);
  EXPECT_EQ(v.Cell(80, 25).attribute, kMessageColours);
  // Only the 80 x 25 cells at the top left turn grey.
  EXPECT_NE(v.Cell(1, 26).attribute, kMessageColours);
  EXPECT_EQ(v.cursor_row(), 2);

  s.Send(keys::Enter());
  const std::string conversion = "\"Proba\" fájl konverziója a tömör \"Proba.fhk\" fájlba";
  ASSERT_TRUE(s.WaitForText(conversion));
  EXPECT_EQ(s.last_screen().RowText(1), std::string(14, ' ') + conversion);
  // The target exists, empty, while the conversion screen waits for its key.
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen&) { return fs::exists(work_ / "Proba.fhk"); }));
  EXPECT_EQ(fs::file_size(work_ / "Proba.fhk"), 0u);

  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  EXPECT_EQ(s.last_screen().RowText(1), std::string(28, ' ') + kAfter);
  const std::string expected =
      "\x00"
      "A"
      "\x00\x05"
      "B"
      "CCCD"
      "\x00\x06\x00"
      "E\r\n"s;
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen&) {
    return ReadFile(work_ / "Proba.fhk") == expected;
  })) << Hex(ReadFile(work_ / "Proba.fhk"));

  s.Type("x");
  const std::string lister = kListerScreen + "Proba.fhk\" fájlhoz";
  ASSERT_TRUE(s.WaitForText(lister));
  EXPECT_EQ(s.last_screen().RowText(1), std::string(5, ' ') + lister);
  EXPECT_FALSE(fs::exists(record_));

  s.Type("x");
  ASSERT_TRUE(WaitForRecord(s));
  auto record = Record();
  EXPECT_EQ(record["line"], "\"Vendrako.exe\"  Proba.fhk");
  EXPECT_EQ(record["argc"], "2");
  EXPECT_EQ(record["arg1"], "Proba.fhk");
  EXPECT_EQ(fs::path(record["cwd"]), work_);
  EXPECT_EQ(record["mark"], "inherited");
  EXPECT_EQ(record["content"], Hex(expected));

  // The program waits for one more key.
  EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
  EXPECT_EQ(ReadFile(work_ / "Proba"), source);
}

// A .fhk file that will not give its source back says so below the after
// screen's text.
TEST_F(FhkScenario, AFileThatWillNotDecodeToItsSourceIsWarnedOf) {
  const struct {
    std::string source;
    std::string row2;
  } cases[] = {
      {"A\0\5BC"s, "Figyelem: a .fhk fájl nem adja vissza pontosan a forrást."},
      {"AB\x1A" + std::string(1000, 'x'),
       "Figyelem: a forrás utolsó 1 001 bájtja kimaradt a .fhk fájlból."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row2);
    WriteFile(work_ / "Proba", c.source);
    ConsoleSession& s = Start();
    ASSERT_TRUE(s.WaitForText(kPrompt));
    s.Send(keys::Enter());
    ASSERT_TRUE(s.WaitForText("\"Proba\" fájl"));
    s.Type("x");
    ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& screen) {
      return screen.RowText(1) == std::string(28, ' ') + kAfter && screen.RowText(2) == c.row2;
    })) << s.last_screen().RowText(2);
    EXPECT_EQ(s.last_screen().Cell(1, 2).attribute, kMessageColours);
    s.Type("x");
    ASSERT_TRUE(s.WaitForText("fájlhoz"));
    s.Type("x");
    ASSERT_TRUE(WaitForRecord(s));
    s.Type("x");
    EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
    fs::remove(record_);
  }
}

TEST_F(FhkScenario, FailedOpenAsksAgainOnTheNextRow) {
  fs::create_directory(work_ / "adir");
  WriteFile(work_ / "Proba", "x");
  ConsoleSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  int row = 2;
  for (const char* answer : {"nincs", "adir", "nodir\\x", "NUL"}) {
    s.Type(answer);
    s.Send(keys::Enter());
    ++row;
    ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& screen) {
      return screen.RowText(row) == kPrompt;
    })) << answer;
    EXPECT_EQ(s.last_screen().RowText(row - 1), kPrompt + answer);
  }
  EXPECT_EQ(s.last_screen().RowText(1), std::string(31, ' ') + kTitle);
  s.Send(keys::Enter());
  EXPECT_TRUE(s.WaitForText("\"Proba\" fájl konverziója"));
  EXPECT_FALSE(fs::exists(work_ / "nincs.fhk"));
  EXPECT_FALSE(fs::exists(work_ / "NUL.fhk"));
}

TEST_F(FhkScenario, AltKeypadCompositionTypesALetterOfTheName) {
  // á is byte 160 in code page 852: Alt with keypad 1, 6, 0.
  WriteFile(work_ / L"f\u00E1jl", "AAAAAB");
  ConsoleSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type("f");
  s.Send(keys::AltKeypad("160"));
  s.Type("jl");
  ASSERT_TRUE(s.WaitForText(kPrompt + "fájl"));
  s.Send(keys::Enter());
  ASSERT_TRUE(s.WaitForText("\"fájl\" fájl konverziója a tömör \"fájl.fhk\" fájlba"));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen&) {
    return ReadFile(work_ / L"f\u00E1jl.fhk") ==
           "\x00\x00\x05"
           "AB"s;
  }));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kListerScreen + "fájl.fhk\" fájlhoz"));
  s.Type("x");
  ASSERT_TRUE(WaitForRecord(s));
  EXPECT_EQ(Record()["arg1"], "fájl.fhk");
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

TEST_F(FhkScenario, ReadOnlyTargetStopsWithRunTimeError5) {
  WriteFile(work_ / "Proba", "AB");
  WriteFile(work_ / "Proba.fhk", "keep me");
  ASSERT_TRUE(SetFileAttributesW((work_ / "Proba.fhk").c_str(), FILE_ATTRIBUTE_READONLY));
  ConsoleSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Send(keys::Enter());
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(5));
  // The conversion screen still shows, with the report below it.
  const ConsoleScreen& v = s.last_screen();
  EXPECT_TRUE(v.Contains("\"Proba\" fájl konverziója"));
  EXPECT_TRUE(v.RowText(2).starts_with("Runtime error 5 at $")) << v.RowText(2);
  EXPECT_TRUE(v.RowText(3).starts_with("  $")) << v.RowText(3);
  EXPECT_EQ(ReadFile(work_ / "Proba.fhk"), "keep me");
}

TEST_F(FhkScenario, NameWithSpacesReachesTheListerWholeAlongPath) {
  WriteFile(work_ / "my file", "A");
  MoveListerToPath();
  ConsoleSession& s = Start({"FAKE_LISTER_SAY=lister was here", "FAKE_LISTER_STATUS=3"});
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type("my file");
  s.Send(keys::Enter());
  ASSERT_TRUE(s.WaitForText("\"my file\" fájl konverziója"));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kListerScreen + "my file.fhk\" fájlhoz"));
  s.Type("x");
  ASSERT_TRUE(WaitForRecord(s));
  auto record = Record();
  EXPECT_EQ(record["line"], "\"Vendrako.exe\"  \"my file.fhk\"");
  EXPECT_EQ(fs::path(record["arg0"]), fs::path("Vendrako.exe"));
  EXPECT_EQ(record["argc"], "2");
  EXPECT_EQ(record["arg1"], "my file.fhk");
  // The lister wrote in the same console; the program shows what it left.
  ASSERT_TRUE(s.WaitForText("lister was here"));
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
  EXPECT_TRUE(s.last_screen().Contains("lister was here"));
}

TEST_F(FhkScenario, ANameLikeAnOptionReachesTheListerAsAPath) {
  WriteFile(work_ / "-x", "A");
  ConsoleSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type("-x");
  s.Send(keys::Enter());
  ASSERT_TRUE(s.WaitForText("\"-x\" fájl konverziója"));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kAfter));
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(kListerScreen + "-x.fhk\" fájlhoz"));
  s.Type("x");
  ASSERT_TRUE(WaitForRecord(s));
  auto record = Record();
  // With the current directory in front, no option parser takes it.
  EXPECT_EQ(record["line"], "\"Vendrako.exe\"  .\\-x.fhk");
  EXPECT_EQ(record["arg1"], ".\\-x.fhk");
  EXPECT_EQ(record["readable"], "yes");
  s.Type("x");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
}

TEST_F(FhkScenario, ListerThatDidNotRunIsToldBelowTheTextAndTakesOneKey) {
  // Not found (not beside fhk.exe, not on PATH, and the current directory is
  // not searched); found but not a program that can start.
  const struct {
    bool with_lister;
    std::string line;
  } cases[] = {
      {false, "A listázó program (Vendrako.exe) nem található."},
      {true, "A listázó program (Vendrako.exe) nem indítható el."},
  };
  for (const auto& c : cases) {
    WriteFile(work_ / "Proba", "AB");
    fs::remove(bin_ / "Vendrako.exe");
    if (c.with_lister) {
      WriteFile(bin_ / "Vendrako.exe", "not a program");
    } else {
      fs::copy_file(Beside("fake_lister.exe"), work_ / "Vendrako.exe",
                    fs::copy_options::overwrite_existing);
    }
    ConsoleSession& s = Start();
    ASSERT_TRUE(s.WaitForText(kPrompt));
    s.Send(keys::Enter());
    ASSERT_TRUE(s.WaitForText("\"Proba\" fájl konverziója"));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText(kAfter));
    s.Type("x");
    ASSERT_TRUE(s.WaitForText(kListerScreen + "Proba.fhk\" fájlhoz"));
    const std::string text = s.last_screen().RowText(1);
    s.Type("x");
    ASSERT_TRUE(s.WaitUntil([&](const ConsoleScreen& v) { return v.RowText(2) == c.line; }))
        << s.last_screen().RowText(2);
    EXPECT_EQ(s.last_screen().RowText(1), text);
    EXPECT_EQ(s.last_screen().Cell(1, 2).attribute, kMessageColours);
    EXPECT_FALSE(s.WaitForExit(std::chrono::milliseconds(300)).has_value());
    s.Type("x");
    EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
    EXPECT_FALSE(fs::exists(record_));
  }
}

TEST_F(FhkScenario, TheMissingListerLineReadsRightOnTheConsoleAndRedirected) {
  // Output redirected: no screen, so the line goes to standard error; keys
  // still come from the console (Enter for Proba, then the four key waits).
  WriteFile(work_ / "Proba", "AB");
  fs::remove(bin_ / "Vendrako.exe");
  const std::string line = "fhk: A listázó program (Vendrako.exe) nem található.";
  ConsoleSession& s = StartCommand("fhk.exe > out.txt");
  s.Send(keys::Enter());
  s.Type("abcd");
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(0));
  EXPECT_TRUE(s.last_screen().Contains(line)) << s.last_screen().RowText(1);
  EXPECT_EQ(ReadFile(work_ / "out.txt"), "");

  // Standard error redirected too: the bytes of the console's code page.
  ConsoleSession& r = StartCommand("chcp 852 >nul & fhk.exe > out.txt 2> err.txt");
  r.Send(keys::Enter());
  r.Type("abcd");
  EXPECT_EQ(r.WaitForExit(), std::optional<std::uint32_t>(0));
  EXPECT_EQ(ReadFile(work_ / "err.txt"),
            "fhk: A list\xA0z\xA2 program (Vendrako.exe) nem tal\xA0lhat\xA2.\r\n");
}

TEST_F(FhkScenario, CtrlCEndsTheProgramAtOnceWithoutAReport) {
  ConsoleSession& s = Start();
  ASSERT_TRUE(s.WaitForText(kPrompt));
  s.Type("abc");
  s.Send(keys::CtrlC());
  EXPECT_EQ(s.WaitForExit(), std::optional<std::uint32_t>(STATUS_CONTROL_C_EXIT));
  EXPECT_FALSE(s.last_screen().Contains("Runtime error"));
}

}  // namespace
}  // namespace fhk::e2e

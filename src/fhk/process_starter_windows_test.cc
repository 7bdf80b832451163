/*
 * Tests the two halves of starting a program on Windows: the command line built for it and the
 * search for its file. The command lines are compared as text and then parsed back by the system,
 * while the search runs over real directories below the temporary path.
 */
#include "fhk/process_starter_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

namespace fhk {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, ProgramQuotedTwoSpacesArgumentQuotedOnlyWhenNeeded) {
  struct Case {
    const wchar_t* argument;
    const wchar_t* line;
  } cases[] = {
      {L"Proba.fhk", LR"("Vendrako.exe"  Proba.fhk)"},
      {L"dir\\a.fhk", LR"("Vendrako.exe"  dir\a.fhk)"},
      {L"my file.fhk", LR"("Vendrako.exe"  "my file.fhk")"},
      {L"tab\there.fhk", L"\"Vendrako.exe\"  \"tab\there.fhk\""},
      {L"say \"hi\".fhk", LR"("Vendrako.exe"  "say \"hi\".fhk")"},
      {L"back\\\"quote", LR"("Vendrako.exe"  "back\\\"quote")"},
      {L"ends in\\", LR"("Vendrako.exe"  "ends in\\")"},
      {L"", LR"("Vendrako.exe"  "")"},
  };
  // In the case back\"quote, one backslash is pending when the quote comes, so 2*1+1 = 3
  // backslashes are written before it. In the case that ends in a backslash, that one is doubled,
  // so the closing quote still closes.
  for (const Case& c : cases) {
    std::wstring line = CommandLine(L"Vendrako.exe", c.argument);
    EXPECT_EQ(line, c.line);
    // The started program's C runtime reads the argument back whole.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
    // Stops here on a wrong count, since argv[1] is read below.
    ASSERT_EQ(argc, 2) << static_cast<int>(line.size());
    EXPECT_EQ(std::wstring(argv[0]), L"Vendrako.exe");
    EXPECT_EQ(std::wstring(argv[1]), c.argument);
    LocalFree(argv);
  }
  // A program name that holds a double quote is taken as it is.
  EXPECT_EQ(CommandLine(L"\"a b\\x.exe\"", L"f"), LR"("a b\x.exe"  f)");
}

class FindProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // The process id keeps test runs going on at the same time out of each other's directories.
    root_ = fs::path(temp) / ("fhk-find-" + std::to_string(GetCurrentProcessId()));
    for (const char* dir : {"own", "first", "second", "with space", "cwd"}) {
      fs::create_directories(root_ / dir);
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  void Put(const char* dir) { std::ofstream(root_ / dir / "Vendrako.exe") << "x"; }
  std::wstring Dir(const char* dir) { return (root_ / dir).wstring(); }
  std::optional<std::wstring> Found(const char* dir) {
    return (root_ / dir / "Vendrako.exe").wstring();
  }

  fs::path root_;
};

TEST_F(FindProgramTest, OwnDirectoryFirstThenPathInOrder) {
  // The list has an empty entry and a quoted one with a space. The files are then added from the
  // last place searched to the first, so each new one must win over those already there.
  std::wstring path = Dir("first") + L";;\"" + Dir("with space") + L"\";" + Dir("second");
  EXPECT_EQ(FindProgram(L"Vendrako.exe", Dir("own"), path), std::nullopt);
  Put("second");
  EXPECT_EQ(FindProgram(L"Vendrako.exe", Dir("own"), path), Found("second"));
  Put("with space");
  EXPECT_EQ(FindProgram(L"Vendrako.exe", Dir("own"), path), Found("with space"));
  Put("first");
  EXPECT_EQ(FindProgram(L"Vendrako.exe", Dir("own"), path), Found("first"));
  Put("own");
  EXPECT_EQ(FindProgram(L"Vendrako.exe", Dir("own"), path), Found("own"));
}

TEST_F(FindProgramTest, CurrentDirectoryOnlyWhenThePathNamesIt) {
  Put("cwd");
  fs::path before = fs::current_path();
  fs::current_path(root_ / "cwd");
  // An empty entry is no directory at all.
  EXPECT_EQ(FindProgram(L"Vendrako.exe", L"", Dir("first") + L";"), std::nullopt);
  // An empty search path is still one pass of the loop, over an empty entry that is skipped.
  EXPECT_EQ(FindProgram(L"Vendrako.exe", L"", L""), std::nullopt);
  EXPECT_TRUE(FindProgram(L"Vendrako.exe", L"", Dir("first") + L";.").has_value());
  // Windows does not remove a directory that is a process's current one, so it is left before
  // TearDown.
  fs::current_path(before);
  // A directory of that name is not the program.
  fs::create_directories(root_ / "first" / "Vendrako.exe");
  EXPECT_EQ(FindProgram(L"Vendrako.exe", L"", Dir("first")), std::nullopt);
}

}  // namespace
}  // namespace fhk

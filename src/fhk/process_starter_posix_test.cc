/*
 * Runs the POSIX FindProgram against real files in a fresh temporary tree. Each test places copies
 * of the program with chosen modes, and the path that comes back shows which directory won.
 */
#include "fhk/process_starter_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fhk {
namespace {

class FindProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/fhk_find_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* dir : {"/own", "/path1", "/path2", "/cwd"}) {
      ASSERT_EQ(mkdir((root_ + dir).c_str(), 0755), 0);
    }
  }
  void TearDown() override {
    std::string command = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void Put(const std::string& dir, int mode) {
    std::string path = root_ + dir + "/Vendrako.exe";
    std::ofstream(path) << "#!/bin/sh\n";
    ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
  }
  std::string root_;
};

TEST_F(FindProgramTest, OwnDirectoryComesBeforePath) {
  Put("/own", 0755);
  Put("/path1", 0755);
  EXPECT_EQ(FindProgram("Vendrako.exe", root_ + "/own", root_ + "/path1"),
            root_ + "/own/Vendrako.exe");
}

TEST_F(FindProgramTest, PathIsSearchedInOrderSkippingNonExecutables) {
  Put("/path1", 0644);
  Put("/path2", 0755);
  // The first entry does not exist and the second holds a file of mode 0644. Neither passes the
  // executable check, so the search goes on to the third.
  std::string path = root_ + "/missing:" + root_ + "/path1:" + root_ + "/path2";
  EXPECT_EQ(FindProgram("Vendrako.exe", root_ + "/own", path), root_ + "/path2/Vendrako.exe");
}

TEST_F(FindProgramTest, CurrentDirectoryOnlyWhenPathNamesIt) {
  Put("/cwd", 0755);
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir((root_ + "/cwd").c_str()), 0);
  EXPECT_EQ(FindProgram("Vendrako.exe", root_ + "/own", root_ + "/path1"), std::nullopt);
  EXPECT_EQ(FindProgram("Vendrako.exe", root_ + "/own", root_ + "/path1:."), "./Vendrako.exe");
  // The working directory belongs to the whole process, so it is put back before TearDown deletes
  // the tree.
  ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
}  // namespace fhk

// Tests only: a directory of the test's own under /tmp, with the usual
// obstacle files, for the tests of the file layer and of the streams and
// the encoder over it on real files.
//
// TestDirectory makes the directory and removes it with everything in it;
// RunAsNobody drops root's rights in a child first (CI runs as root, who
// reads anything). SourceOpenCases are the source names every layer must
// refuse or take, with the code of the refusal.
#ifndef FHK_FILES_TEST_DIRECTORY_POSIX_H_
#define FHK_FILES_TEST_DIRECTORY_POSIX_H_

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "files/error_codes.h"

namespace fhk {

class TestDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fhk-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Open to all, so that a child running as an unprivileged user gets in.
    chmod(dir_.c_str(), 0755);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Put(const std::string& name, const std::string& content, mode_t mode = 0644) {
    std::ofstream(Path(name), std::ios::binary) << content;
    chmod(Path(name).c_str(), mode);
  }

  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Every entry of the directory (one level down too) with its kind, mode
  // and content: what a refused operation must leave exactly as it was.
  std::string Snapshot() const {
    std::string command = "cd '" + dir_ + "' && find . -printf '%p %y %m %s\\n' | sort && " +
                          "find . -type f -exec md5sum {} + | sort";
    std::string listing;
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr) listing += line;
    if (pipe != nullptr) pclose(pipe);
    return listing;
  }

  // A tree with the usual obstacles.
  void MakeObstacles() {
    Put("a", "content of a");
    Put("plain", "a file, not a directory");
    Put("ro", "read-only content", 0444);
    Put("src", "source content");
    mkdir(Path("sub").c_str(), 0755);
    Put("sub/inner", "inner content");
    symlink("loop", Path("loop").c_str());
    symlink("nowhere/x", Path("dangling").c_str());
  }

  std::string dir_;
};

// Source names in the obstacle tree and the code their open gives (0: it
// opens).
struct SourceOpenCase {
  std::string name;
  std::uint16_t code;
};
inline std::vector<SourceOpenCase> SourceOpenCases() {
  return {
      {"missing", kFileNotFound},
      {"dangling", kFileNotFound},
      {"nodir/file", kPathNotFound},
      {"plain/file", kPathNotFound},
      {"loop", kPathNotFound},
      {"loop/file", kPathNotFound},
      {"sub", kAccessDenied},
      {std::string("a\0b", 3), kInvalidName},  // never opens the shortened "a"
      {"sub\\inner", 0},                       // either separator
      {"src", 0},
  };
}

// In a child: drops root's rights, then runs `body`.
inline void RunAsNobody(const std::function<void()>& body) {
  if (geteuid() == 0) {
    passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
        setuid(nobody->pw_uid) != 0) {
      _exit(99);
    }
  }
  body();
}

}  // namespace fhk

#endif  // FHK_FILES_TEST_DIRECTORY_POSIX_H_

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "lister/program/lister_system.h"

namespace fhk {
namespace {

// Puts `fd` in standard output's place for the test's span, and the real
// one back after.
class StandardOutputAs {
 public:
  explicit StandardOutputAs(int fd) : saved_(dup(1)) {
    std::fflush(stdout);
    dup2(fd, 1);
  }
  ~StandardOutputAs() {
    dup2(saved_, 1);
    close(saved_);
  }
  StandardOutputAs(const StandardOutputAs&) = delete;
  StandardOutputAs& operator=(const StandardOutputAs&) = delete;

 private:
  int saved_;
};

// A pipe gets a mebibyte where the system lets this process have it, and
// keeps its size without a word where it does not; a file is left alone.
TEST(ListerSystemTest, StandardOutputAPipeGetsAMebibyte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETPIPE_SZ, 64 * 1024), 64 * 1024);
  OutputKind kind;
  {
    StandardOutputAs out(ends[1]);
    kind = PrepareStandardOutput();
  }
  EXPECT_EQ(kind, OutputKind::kPipe);
  // What the system allows: the limit for all, or more for the privileged.
  const bool allowed = geteuid() == 0 || [] {
    std::FILE* limit = std::fopen("/proc/sys/fs/pipe-max-size", "r");
    long size = 0;
    if (limit != nullptr) {
      if (std::fscanf(limit, "%ld", &size) != 1) size = 0;
      std::fclose(limit);
    }
    return size >= 1 << 20;
  }();
  EXPECT_EQ(fcntl(ends[0], F_GETPIPE_SZ), allowed ? 1 << 20 : 64 * 1024);
  close(ends[0]);
  close(ends[1]);

  char name[] = "/tmp/fhk-lister-system-XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  unlink(name);
  {
    StandardOutputAs out(file);
    kind = PrepareStandardOutput();
  }
  EXPECT_EQ(kind, OutputKind::kFile);
  close(file);
}

}  // namespace
}  // namespace fhk

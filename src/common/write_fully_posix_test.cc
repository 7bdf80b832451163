#include "common/write_fully_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace fhk {
namespace {

// A pipe whose writing end is non-blocking, as a terminal made so by
// someone else, or by the restore on its way out.
class WriteFullyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    ASSERT_EQ(fcntl(fds_[1], F_SETFL, fcntl(fds_[1], F_GETFL) | O_NONBLOCK), 0);
  }
  void TearDown() override {
    if (fds_[0] >= 0) close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  // Reads everything until the writing end is closed.
  std::string Drain() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0)
      all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }
  std::size_t FillPipe() {
    std::size_t filled = 0;
    char block[4096] = {};
    ssize_t n;
    while ((n = write(fds_[1], block, sizeof block)) > 0) filled += static_cast<std::size_t>(n);
    return filled;
  }

  int fds_[2] = {-1, -1};
};

TEST_F(WriteFullyTest, WaitsForAFullPipeUntilEverythingIsTaken) {
  const std::size_t filled = FillPipe();
  // Several pipe-fulls: the write is short and full many times over.
  const std::string text(256 * 1024, 'x');
  std::string read_back;
  std::thread reader([&] { read_back = Drain(); });
  std::size_t count = 0;
  const bool written = WriteFully(fds_[1], text.data(), text.size(), kWaitForever, &count);
  close(fds_[1]);
  fds_[1] = -1;
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(count, text.size());
  ASSERT_EQ(read_back.size(), filled + text.size());
  EXPECT_EQ(read_back.substr(filled), text);
}

TEST_F(WriteFullyTest, GivesUpOnAFullPipeAtTheDeadline) {
  FillPipe();
  errno = 0;
  std::size_t written = 99;
  EXPECT_FALSE(WriteFully(fds_[1], "abc", 3, 0, &written));
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(written, 0u);
  // Room for one block: that much goes, the rest is given up and counted out.
  char block[4096];
  ASSERT_EQ(read(fds_[0], block, sizeof block), static_cast<ssize_t>(sizeof block));
  const std::string two_blocks(2 * sizeof block, 'y');
  EXPECT_FALSE(WriteFully(fds_[1], two_blocks.data(), two_blocks.size(), 0, &written));
  EXPECT_EQ(written, sizeof block);
  // A short limit that does run out while the reader is away.
  EXPECT_FALSE(WriteFully(fds_[1], "abc", 3, 20));
  EXPECT_EQ(errno, EAGAIN);
}

TEST_F(WriteFullyTest, ReportsADescriptorThatRefuses) {
  close(fds_[0]);
  fds_[0] = -1;
  // Without a reader the write fails with EPIPE (SIGPIPE ignored here, as a
  // test program must survive it).
  signal(SIGPIPE, SIG_IGN);
  errno = 0;
  EXPECT_FALSE(WriteFully(fds_[1], "abc", 3));
  EXPECT_EQ(errno, EPIPE);
  EXPECT_TRUE(WriteFully(fds_[1], "", 0));
}

}  // namespace
}  // namespace fhk

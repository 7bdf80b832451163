// fhk's streams and encoder on real files, as the program runs them: what
// an open refused through a stream gives, a full disk, a close that fails
// in the kernel. Each stop runs in a forked child.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>

#include "common/byte_string.h"
#include "common/io_status.h"
#include "common/test_child.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "encoding/test_sources.h"
#include "files/error_codes.h"
#include "files/file_handle_posix.h"
#include "files/test_directory_posix.h"

namespace fhk {
namespace {

using EncodeOnDiskTest = TestDirectory;

// Through the stream a refused source is a plain false, its code discarded.
TEST_F(EncodeOnDiskTest, ARefusedSourceIsAPlainFalse) {
  MakeObstacles();
  Put("secret", "not for everyone", 0200);
  for (const SourceOpenCase& c : SourceOpenCases()) {
    FileStream stream;
    EXPECT_EQ(OpenSource(stream, ByteString(Path(c.name))), c.code == 0) << c.name;
    EXPECT_EQ(IoStatus, 0);
    if (c.code == 0) CloseStream(stream);
  }
  const std::string secret = Path("secret");
  ChildResult child = RunInChild([&] {
    RunAsNobody([&] {
      FileStream stream;
      _exit(OpenSource(stream, ByteString(secret)) || IoStatus != 0 ? 98 : 0);
    });
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0) << "an unreadable source opened";
}

// The whole program path on real files: a file size limit makes the disk
// "full"; the blocks written before the failure stay on disk, with whatever
// part of the failing write the system took.
TEST_F(EncodeOnDiskTest, FullDiskStopsWith101AndKeepsTheBlocksWritten) {
  Put("src", NoRuns(1000));
  const std::string whole = std::string(1, '\0') + NoRuns(1000);
  for (rlim_t limit : {rlim_t{768}, rlim_t{700}, RLIM_INFINITY}) {
    SCOPED_TRACE(limit);
    unlink(Path("src.fhk").c_str());
    std::string src = Path("src"), target = Path("src.fhk");
    ChildResult child = RunInChild([&] {
      signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
      rlimit size{limit, limit};
      setrlimit(RLIMIT_FSIZE, &size);
      FileStream in, out;
      if (!OpenSource(in, ByteString(src))) _exit(90);
      CreateTarget(out, ByteString(target));
      EncodeFile(in, out);
    });
    ASSERT_TRUE(child.exited);
    if (limit == RLIM_INFINITY) {
      EXPECT_EQ(child.status, 0);
      EXPECT_EQ(Get("src.fhk"), whole);
      continue;
    }
    EXPECT_EQ(child.status, kDiskFull);
    ParsedReport report = ParseFatalReport(child.writes);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.code, kDiskFull);
    EXPECT_EQ(Get("src.fhk"), whole.substr(0, limit));
    EXPECT_EQ(Get("src"), NoRuns(1000));
  }
  // A device that is always full: the last write, at the close, fails.
  std::string src = Path("src");
  ChildResult child = RunInChild([&] {
    FileStream in, out;
    if (!OpenSource(in, ByteString(src))) _exit(90);
    CreateTarget(out, "/dev/full");
    EncodeFile(in, out);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, kDiskFull);
}

// From now on every close(2) of descriptor `fd` in this process fails with
// `error` and leaves it open: the kernel's own error return, as a file system
// that reports failed writes at the close (NFS, quotas) gives it. False when
// the kernel refuses the filter.
bool FailClosesOf(int fd, int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 3),
      // The low half of the first argument (little-endian machines).
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(fd), 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The whole program path on real files, with the target's close failing in
// the kernel after every byte was written: the error is the program's.
TEST_F(EncodeOnDiskTest, FailedCloseOfTheTargetStopsWithItsCode) {
  Put("src", NoRuns(1000));
  const std::string whole = std::string(1, '\0') + NoRuns(1000);
  const struct {
    int error;
    int status;
  } cases[] = {
      {EIO, kDeviceError},      {ENOSPC, kDiskFull}, {EDQUOT, kDiskFull},
      {EROFS, kWriteProtected}, {EINTR, 0},  // the flush goes on in the kernel: nothing failed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strerror(c.error));
    unlink(Path("src.fhk").c_str());
    std::string src = Path("src"), target = Path("src.fhk");
    ChildResult child = RunInChild([&] {
      FileStream in, out;
      if (!OpenSource(in, ByteString(src))) _exit(90);
      CreateTarget(out, ByteString(target));
      if (!FailClosesOf(DescriptorOf(out.handle), c.error)) _exit(91);
      EncodeFile(in, out);
    });
    ASSERT_TRUE(child.exited);
    ASSERT_NE(child.status, 91) << "no seccomp filter here";
    EXPECT_EQ(child.status, c.status);
    EXPECT_EQ(Get("src.fhk"), whole);
    if (c.status != 0) {
      ParsedReport report = ParseFatalReport(child.writes);
      EXPECT_EQ(report.error, "");
      EXPECT_EQ(report.code, static_cast<unsigned>(c.status));
    }
  }
}

}  // namespace
}  // namespace fhk

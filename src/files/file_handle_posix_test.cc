// The file layer on real files: every refusal with its code, locks, the
// lister's opens, FIFOs and the system's errors. (The streams and the
// encoder on real files: src/encoding/encode_on_disk_posix_test.cc.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/test_child.h"
#include "common/wait_tick.h"
#include "files/file_handle.h"
#include "files/file_handle_posix.h"
#include "files/os_error.h"
#include "files/test_directory_posix.h"

namespace fhk {
namespace {

// What a handle holds before an open sets it: neither a file nor no file.
int g_unset_marker;
const FileHandle kUnsetHandle = reinterpret_cast<FileHandle>(&g_unset_marker);

// The code of an open in `mode`, as fhk's streams take it.
std::uint16_t CodeOfOpen(OpenMode mode, std::string_view name, FileHandle& handle) {
  return OpenFileHandle(name, mode, handle).code;
}

using FileHandleTest = TestDirectory;

TEST_F(FileHandleTest, SourceOpenErrorsMapByCondition) {
  MakeObstacles();
  for (const SourceOpenCase& c : SourceOpenCases()) {
    std::string name = Path(c.name);
    FileHandle handle = kUnsetHandle;
    EXPECT_EQ(CodeOfOpen(OpenMode::kSource, name, handle), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_NE(handle, kNoFileHandle);
      EXPECT_EQ(fcntl(DescriptorOf(handle), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
      CloseFileHandle(handle);
    } else {
      EXPECT_EQ(handle, kNoFileHandle);
    }
  }
}

TEST_F(FileHandleTest, UnreadableFileIsAccessDeniedToTheSourceAndTheLister) {
  Put("secret", "not for everyone", 0200);
  std::string name = Path("secret");
  ChildResult child = RunInChild([&] {
    RunAsNobody([&] {
      FileHandle handle;
      std::uint16_t code = CodeOfOpen(OpenMode::kSource, name, handle);
      const FileError listed = OpenFileHandle(name, OpenMode::kListed, handle);
      if (listed.failure != FileFailure::kNoPermission || listed.system != EACCES) _exit(97);
      _exit(code);
    });
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, kAccessDenied);
}

TEST_F(FileHandleTest, SourceThatAnotherProcessWritesIsAccessDenied) {
  Put("busy", "being written");
  std::string name = Path("busy");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t writer = fork();
  if (writer == 0) {
    FileHandle handle;
    if (CodeOfOpen(OpenMode::kTarget, name, handle) != 0) _exit(1);
    char c = 'r';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);  // holds the file until told
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  FileHandle handle;
  EXPECT_EQ(CodeOfOpen(OpenMode::kSource, name, handle), kAccessDenied);
  (void)!write(done[1], &c, 1);
  int status;
  waitpid(writer, &status, 0);
  EXPECT_EQ(CodeOfOpen(OpenMode::kSource, name, handle), 0) << "free again once the writer is gone";
  CloseFileHandle(handle);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(FileHandleTest, RefusedTargetsLeaveEveryFileAsItWas) {
  MakeObstacles();
  link(Path("src").c_str(), Path("hard").c_str());
  symlink("src", Path("soft").c_str());
  // The source, open here as the program has it while creating the target.
  FileHandle source;
  ASSERT_EQ(CodeOfOpen(OpenMode::kSource, Path("src"), source), 0);
  // Another open of "a" holding a read lock: a reader that shares nothing
  // with writers.
  int reader = open(Path("a").c_str(), O_RDONLY);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(reader, F_OFD_SETLK, &lock), 0);

  const struct {
    std::string name;
    std::uint16_t code;
  } cases[] = {
      {"ro", kAccessDenied},    // no write bit: refused even for root
      {"sub", kAccessDenied},   // a directory
      {"a", kAccessDenied},     // locked by another reader
      {"src", kAccessDenied},   // the open source itself
      {"hard", kAccessDenied},  // ... by another name
      {"soft", kAccessDenied},  // ... through a link
      {"nodir/t", kPathNotFound},
      {"plain/t", kPathNotFound},
      {"loop", kPathNotFound},
      {"loop/t", kPathNotFound},
      {std::string("a\0b", 3), kInvalidName},
      {std::string(300, 'n'), kInvalidName},  // longer than a name may be
  };
  std::string before = Snapshot();
  for (const auto& c : cases) {
    FileHandle handle = kUnsetHandle;
    EXPECT_EQ(CodeOfOpen(OpenMode::kTarget, Path(c.name), handle), c.code) << c.name.substr(0, 20);
    EXPECT_EQ(handle, kNoFileHandle);
    EXPECT_EQ(Snapshot(), before) << c.name.substr(0, 20);
  }
  close(reader);
  CloseFileHandle(source);
}

TEST_F(FileHandleTest, TargetIsCreatedOrEmptiedAndLockedAgainstOthers) {
  Put("old", "old content that must go");
  mode_t old_mask = umask(027);
  FileHandle fresh, existing;
  ASSERT_EQ(CodeOfOpen(OpenMode::kTarget, Path("new"), fresh), 0);
  ASSERT_EQ(CodeOfOpen(OpenMode::kTarget, Path("old"), existing), 0);
  umask(old_mask);
  struct stat st;
  ASSERT_EQ(stat(Path("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // 0666 less the umask
  EXPECT_EQ(Get("old"), "");
  EXPECT_EQ(fcntl(DescriptorOf(fresh), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  // While it is open nobody else may write it or open it as a source.
  FileHandle other;
  EXPECT_EQ(CodeOfOpen(OpenMode::kTarget, Path("new"), other), kAccessDenied);
  EXPECT_EQ(CodeOfOpen(OpenMode::kSource, Path("new"), other), kAccessDenied);
  const std::uint8_t bytes[] = {'h', 'i'};
  EXPECT_TRUE(WriteToHandle(fresh, bytes, 2));
  CloseFileHandle(fresh);
  CloseFileHandle(existing);
  EXPECT_EQ(Get("new"), "hi");
  ASSERT_EQ(CodeOfOpen(OpenMode::kSource, Path("new"), other), 0);
  CloseFileHandle(other);
}

TEST_F(FileHandleTest, ListedOpenErrorsSayWhatTheListerNames) {
  MakeObstacles();
  const struct {
    std::string name;
    FileFailure failure;
    int system;
  } cases[] = {
      {"missing", FileFailure::kNotFound, ENOENT},
      {"nodir/file", FileFailure::kNotFound, ENOENT},
      {"plain/file", FileFailure::kNotDirectoryOnPath, ENOTDIR},
      {"sub", FileFailure::kDirectory, EISDIR},
      {"loop", FileFailure::kOther, ELOOP},
      {std::string(300, 'n'), FileFailure::kNameTooLong, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    FileHandle handle = kUnsetHandle;
    const FileError error = OpenFileHandle(Path(c.name), OpenMode::kListed, handle);
    EXPECT_EQ(error.failure, c.failure) << c.name.substr(0, 20);
    EXPECT_EQ(error.system, c.system) << c.name.substr(0, 20);
    EXPECT_NE(error.code, 0);
    EXPECT_EQ(handle, kNoFileHandle);
  }
}

// The descriptor is not inherited; a device has no size and is read front
// to back.
TEST_F(FileHandleTest, ListedFileIsNotInheritedAndADeviceHasNoSize) {
  Put("a.fhk", "0123456789");
  FileHandle listed;
  ASSERT_FALSE(OpenFileHandle(Path("a.fhk"), OpenMode::kListed, listed));
  EXPECT_EQ(fcntl(DescriptorOf(listed), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  CloseFileHandle(listed);

  ASSERT_FALSE(OpenFileHandle("/dev/zero", OpenMode::kListed, listed));
  EXPECT_EQ(SizeAtOpen(listed), std::nullopt);
  std::uint8_t buffer[3];
  const ReadResult r = ReadFromHandle(listed, buffer, 3);
  EXPECT_EQ(r.count, 3u);
  EXPECT_FALSE(r.error);
  CloseFileHandle(listed);
}

TEST_F(FileHandleTest, AFifoSourceWaitsForItsWriterAndIsReadWholeWhileTheWaitTicks) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  // What the writer sends, in two parts: the second only once the reader,
  // waiting for it, has run the wait tick twice.
  const std::string first = "abc";
  const std::string second(300, 'x');
  std::atomic<int> ticks{0};
  WaitTick tick([&ticks] { ++ticks; });
  for (bool writes : {true, false}) {
    SCOPED_TRACE(writes ? "a writer that writes" : "a writer that only opens and closes");
    ticks = 0;
    std::thread writer([&] {
      // Waits for the reader's open, as a FIFO's writer does.
      int fd = open(Path("fifo").c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      if (writes) {
        (void)!write(fd, first.data(), first.size());
        while (ticks < 2) std::this_thread::yield();
        (void)!write(fd, second.data(), second.size());
      }
      close(fd);
    });
    FileHandle handle = kUnsetHandle;
    const std::uint16_t opened = CodeOfOpen(OpenMode::kSource, Path("fifo"), handle);
    std::string got;
    std::uint16_t read_error = 0;
    std::uint8_t buffer[256];
    while (opened == 0 && read_error == 0) {
      ReadResult result = ReadFromHandle(handle, buffer, sizeof buffer);
      read_error = result.error.code;
      if (result.count == 0) break;
      got.append(reinterpret_cast<char*>(buffer), result.count);
    }
    // A failed open leaves the writer waiting for a reader: one lets it end.
    const int stand_in = opened != 0 ? open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (opened != 0) ticks = 2;
    writer.join();
    if (stand_in >= 0) close(stand_in);
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(read_error, 0);
    EXPECT_FALSE(SizeAtOpen(handle).has_value());
    EXPECT_EQ(got, writes ? first + second : "");
    EXPECT_EQ(CloseFileHandle(handle), 0);
  }
}

TEST(OsErrorTest, ConditionsMapToTheProgramsCodesAndTheListersFailures) {
  using enum FileFailure;
  const struct {
    int error;
    std::uint16_t code;
    FileFailure failure;
  } cases[] = {
      {ENOENT, 2, kNotFound},    {ENOTDIR, 3, kNotDirectoryOnPath},
      {ELOOP, 3, kOther},        {EACCES, 5, kNoPermission},
      {EPERM, 5, kNoPermission}, {EROFS, 150, kOther},
      {EISDIR, 5, kDirectory},   {EAGAIN, 5, kOther},
      {ETXTBSY, 5, kOther},      {ENOSPC, 101, kOther},
      {EDQUOT, 101, kOther},     {EFBIG, 101, kOther},
      {EIO, 162, kOther},        {ENXIO, 152, kOther},
      {ENOMEDIUM, 152, kOther},  {ENAMETOOLONG, 123, kNameTooLong},
      {EILSEQ, 123, kOther},     {EMFILE, 4, kOther},
      {EBADF, 6, kOther},        {ESTALE, 162, kOther},
  };
  for (const auto& c : cases) {
    const FileError error = MapOsError(c.error);
    EXPECT_EQ(error.code, c.code) << strerror(c.error);
    EXPECT_EQ(error.failure, c.failure) << strerror(c.error);
    EXPECT_EQ(error.system, c.error);
  }
  EXPECT_FALSE(MapOsError(0));
  // ENOENT names a missing directory when the parent isn't there.
  EXPECT_EQ(MapOpenError(ENOENT, "/no-such-dir-here/x").code, kPathNotFound);
  EXPECT_EQ(MapOpenError(ENOENT, "/tmp/no-such-file-here").code, kFileNotFound);
  EXPECT_EQ(MapOpenError(ENOENT, "no-such-file-here").code, kFileNotFound);
  // To the lister either is a file it can't find.
  EXPECT_EQ(MapOpenError(ENOENT, "/no-such-dir-here/x").failure, FileFailure::kNotFound);
}

}  // namespace
}  // namespace fhk

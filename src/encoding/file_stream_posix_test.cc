// Stream failures stop the program: each case runs in a forked child.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "common/run_time_error.h"
#include "common/test_child.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "encoding/test_sources.h"
#include "files/error_codes.h"
#include "files/file_handle_fake.h"

namespace fhk {
namespace {

void WriteFakeLog() {
  std::string log = FakeFiles().Log();
  // An empty message would read as the end of the child's output.
  if (!log.empty()) (void)!write(1, log.data(), log.size());
}

// The encode of source "s" into target "t", as the program runs it.
void EncodeSIntoT() {
  FileStream in, out;
  OpenSource(in, "s");
  CreateTarget(out, "t");
  EncodeFile(in, out);
}

// Each case names only the fake's settings it changes; the others keep their
// defaults, which g++ 12 would still warn about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// Guarded operations that fail stop the program with the code; the closing
// step shows the calls made up to the stop.
TEST(FileStreamTest, FailuresStopTheProgramWithTheirCode) {
  const struct {
    const char* what;
    FakeFileSystem files;  // the files and the failures to come
    void (*run)();
    int code;
    const char* log_ends_with;
  } cases[] = {
      {"failed read",
       {.files = {{"s", NoRuns(600)}}, .failing_read = 2, .read_error = kDeviceError},
       EncodeSIntoT,
       kDeviceError,
       "create t\nread 256 -> 256\nread 256 -> error\n"},
      {"short write while encoding",
       {.files = {{"s", NoRuns(600)}}, .space = 300},
       EncodeSIntoT,
       kDiskFull,
       "write 256\nread 256 -> 88\nwrite 256 -> 44\n"},
      {"failed last write at the close, after which the handle is closed anyway",
       {.files = {{"s", "ab"}}, .space = 0},
       EncodeSIntoT,
       kDiskFull,
       "close s\nwrite 3 -> 0\nclose t\n"},
      {"failed close of the target after its last write: a write the file system failed late",
       // The source is closed first.
       {.files = {{"s", "ab"}}, .failing_close = 2, .close_error = kDiskFull},
       EncodeSIntoT,
       kDiskFull,
       "close s\nwrite 3\nclose t -> error\n"},
      {"failed close of the target with an I/O error",
       {.files = {{"s", NoRuns(300)}}, .failing_close = 2, .close_error = kDeviceError},
       EncodeSIntoT,
       kDeviceError,
       "read 256 -> 0\nclose s\nwrite 45\nclose t -> error\n"},
      {"failed last write and failed close: the write's error is reported",
       {.files = {{"s", "ab"}}, .space = 0, .failing_close = 2, .close_error = kDeviceError},
       EncodeSIntoT,
       kDiskFull,
       "close s\nwrite 3 -> 0\nclose t -> error\n"},
      {"target not created",
       {.open_error = kPathNotFound},
       [] {
         FileStream out;
         CreateTarget(out, "t");
       },
       kPathNotFound,
       "create t\n"},
      {"writing a closed stream",
       {},
       [] {
         FileStream out;
         WriteTargetByte(out, 1);
       },
       kFileNotOpen,
       ""},
      {"reading a stream open for writing",
       {},
       [] {
         FileStream out;
         CreateTarget(out, "t");
         (void)SourceAtEnd(out);
       },
       kFileNotOpenForInput,
       "create t\n"},
      {"writing a stream open for reading",
       {.files = {{"s", "x"}}},
       [] {
         FileStream in;
         OpenSource(in, "s");
         WriteTargetByte(in, 1);
       },
       kFileNotOpenForOutput,
       "open s\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult child = RunInChild([&c] {
      FakeFiles().Reset();
      FakeFiles() = c.files;
      RegisterClosingStep(WriteFakeLog);
      c.run();
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, c.code);
    ASSERT_FALSE(child.writes.empty());
    std::string log = child.writes[0];
    std::string tail = c.log_ends_with;
    if (tail.empty()) {
      EXPECT_EQ(log.find("Runtime error"), 0u) << log;
      continue;
    }
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), tail.size())), tail) << log;
    ParsedReport report = ParseFatalReport(child.writes, 1);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.code, static_cast<unsigned>(c.code));
  }
}

}  // namespace
}  // namespace fhk

#include "encoding/file_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/run_time_error.h"
#include "common/test_child.h"
#include "encoding/encoder.h"
#include "encoding/file_handle_fake.h"
#include "encoding/os_error.h"
#include "encoding/test_sources.h"

namespace fhk {
namespace {

std::string EncodeLog(const std::string& source, std::size_t read_chunk = 256) {
  FakeFiles().Reset();
  FakeFiles().files["s"] = source;
  FakeFiles().read_chunk = read_chunk;
  FileStream in, out;
  EXPECT_TRUE(OpenSource(in, "s"));
  CreateTarget(out, "t");
  EncodeFile(in, out);
  return FakeFiles().Log();
}

TEST(FileStreamTest, OneSystemCallPerBufferEachWay) {
  // Every read asks for 256 bytes; the end of the data is found by a read of
  // 0 bytes, once by ScanRun's end test and once by EncodeFile's.
  EXPECT_EQ(EncodeLog(""),
            "open s\ncreate t\nread 256 -> 0\nread 256 -> 0\nclose s\nwrite 2\nclose t\n");
  // 256 bytes of output reach the file in one write at the close.
  EXPECT_EQ(EncodeLog(NoRuns(255)),
            "open s\ncreate t\nread 256 -> 255\nread 256 -> 0\nread 256 -> 0\nclose s\n"
            "write 256\nclose t\n");
  // 257: a write of 256 when the 257th byte (the final one) is added, and
  // one of 1 at the close.
  EXPECT_EQ(EncodeLog(NoRuns(256)),
            "open s\ncreate t\nread 256 -> 256\nread 256 -> 0\nread 256 -> 0\nwrite 256\n"
            "close s\nwrite 1\nclose t\n");
  // A 26 inside the second block ends the data there: nothing after it is
  // read, and no read looks for the end of the file. The first block's last
  // run is written only once the second read has shown where it ends.
  std::string ended = NoRuns(300);
  ended += '\x1A';
  ended += NoRuns(300);
  EXPECT_EQ(EncodeLog(ended),
            "open s\ncreate t\nread 256 -> 256\nread 256 -> 256\nwrite 256\nclose s\nwrite 45\n"
            "close t\n");
  // Short reads: still one read per refill, each asking for 256.
  EXPECT_EQ(EncodeLog(NoRuns(250), 100),
            "open s\ncreate t\nread 256 -> 100\nread 256 -> 100\nread 256 -> 50\nread 256 -> 0\n"
            "read 256 -> 0\nclose s\nwrite 251\nclose t\n");
}

TEST(FileStreamTest, FailedOpenLeavesTheStreamClosedAndClearsTheCode) {
  FakeFiles().Reset();
  FakeFiles().files["there"] = "x";
  FileStream in;
  FakeFiles().open_error = kAccessDenied;
  EXPECT_FALSE(OpenSource(in, "there"));
  EXPECT_EQ(IoStatus, 0);
  EXPECT_EQ(in.state, StreamState::kClosed);
  EXPECT_EQ(in.handle, kNoFileHandle);
  EXPECT_EQ(in.name, ByteString("there"));
  EXPECT_FALSE(OpenSource(in, "missing"));
  EXPECT_EQ(IoStatus, 0);
  // Asked again, as the program does, it opens.
  ASSERT_TRUE(OpenSource(in, "there"));
  EXPECT_EQ(in.state, StreamState::kReading);
  EXPECT_EQ(ReadSourceByte(in), 'x');
  EXPECT_TRUE(SourceAtEnd(in));
  EXPECT_EQ(ReadSourceByte(in), EndOfDataByte);
  CloseStream(in);
  EXPECT_EQ(in.state, StreamState::kClosed);
}

void WriteFakeLog() {
  std::string log = FakeFiles().Log();
  // An empty message would read as the end of the child's output.
  if (!log.empty()) (void)!write(1, log.data(), log.size());
}

// Guarded operations that fail stop the program with the code; the closing
// step shows the calls made up to the stop.
TEST(FileStreamTest, FailuresStopTheProgramWithTheirCode) {
  const struct {
    const char* what;
    void (*run)();
    int code;
    const char* log_ends_with;
  } cases[] = {
      {"failed read",
       [] {
         FakeFiles().failing_read = 2;
         FakeFiles().read_error = kDeviceError;
         FakeFiles().files["s"] = NoRuns(600);
         FileStream in, out;
         OpenSource(in, "s");
         CreateTarget(out, "t");
         EncodeFile(in, out);
       },
       kDeviceError, "create t\nread 256 -> 256\nread 256 -> error\n"},
      {"short write while encoding",
       [] {
         FakeFiles().space = 300;
         FakeFiles().files["s"] = NoRuns(600);
         FileStream in, out;
         OpenSource(in, "s");
         CreateTarget(out, "t");
         EncodeFile(in, out);
       },
       kDiskFull, "write 256\nread 256 -> 88\nwrite 256 -> 44\n"},
      {"failed last write at the close, after which the handle is closed anyway",
       [] {
         FakeFiles().space = 0;
         FakeFiles().files["s"] = "ab";
         FileStream in, out;
         OpenSource(in, "s");
         CreateTarget(out, "t");
         EncodeFile(in, out);
       },
       kDiskFull, "close s\nwrite 3 -> 0\nclose t\n"},
      {"target not created",
       [] {
         FileStream out;
         FakeFiles().open_error = kPathNotFound;
         CreateTarget(out, "t");
       },
       kPathNotFound, "create t\n"},
      {"writing a closed stream",
       [] {
         FileStream out;
         WriteTargetByte(out, 1);
       },
       kFileNotOpen, ""},
      {"reading a stream open for writing",
       [] {
         FileStream out;
         CreateTarget(out, "t");
         (void)SourceAtEnd(out);
       },
       kFileNotOpenForInput, "create t\n"},
      {"writing a stream open for reading",
       [] {
         FakeFiles().files["s"] = "x";
         FileStream in;
         OpenSource(in, "s");
         WriteTargetByte(in, 1);
       },
       kFileNotOpenForOutput, "open s\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult child = RunInChild([&c] {
      FakeFiles().Reset();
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

#include "encoding/file_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/encoder.h"
#include "encoding/test_sources.h"
#include "files/error_codes.h"
#include "files/file_handle_fake.h"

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

TEST(FileStreamTest, FailedCloseOfTheSourceLosesNothing) {
  FakeFiles().Reset();
  FakeFiles().files["s"] = "abc";
  FakeFiles().failing_close = 1;
  FakeFiles().close_error = kDeviceError;
  FileStream in, out;
  ASSERT_TRUE(OpenSource(in, "s"));
  CreateTarget(out, "t");
  EncodeFile(in, out);
  EXPECT_EQ(IoStatus, 0);
  EXPECT_EQ(FakeFiles().files["t"], std::string("\0abc", 4));
  EXPECT_EQ(
      FakeFiles().Log(),
      "open s\ncreate t\nread 256 -> 3\nread 256 -> 0\nread 256 -> 0\nclose s -> error\nwrite 4\n"
      "close t\n");
}

}  // namespace
}  // namespace fhk

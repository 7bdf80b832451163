#include "lister/file/decode_output.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/test_sources.h"
#include "lister/file/test_files.h"

namespace fhk {
namespace {

struct Output {
  std::string bytes;
  int writes = 0;
  std::size_t fail_after = ~std::size_t{0};  // bytes accepted before writes fail
  int writes_after_failure = 0;
  bool failed = false;
};

ListerError Decode(MemorySource& file, Output& out, OutputKind kind = OutputKind::kFile) {
  return DecodeAll([&](std::uint8_t* buffer, std::size_t size,
                       ListerError& error) { return file.ReadNext(buffer, size, error); },
                   [&](const std::uint8_t* bytes, std::size_t size, ListerError& error) {
                     ++out.writes;
                     if (out.failed) ++out.writes_after_failure;
                     if (out.bytes.size() + size > out.fail_after) {
                       out.failed = true;
                       // As much as there is room for, as a full disk takes.
                       const std::size_t part = out.fail_after - out.bytes.size();
                       out.bytes.append(reinterpret_cast<const char*>(bytes), part);
                       error = {ListerProblem::kWriteFailed, 28, "No space left on device"};
                       error.written = part;
                       return false;
                     }
                     out.bytes.append(reinterpret_cast<const char*>(bytes), size);
                     return true;
                   },
                   kind);
}

TEST(DecodeOutputTest, LargeFilesComeOutWholeInFewWrites) {
  // Runs of every length, short and long stretches of literals (one longer
  // than the output buffer), several buffers' worth each way.
  std::string source;
  for (int i = 0; source.size() < 3 * kDecodeOutputBuffer; ++i) {
    source.append(static_cast<std::size_t>(1 + i % 300), static_cast<char>('a' + i % 7));
    source += NoRuns(static_cast<std::size_t>(i % 50 == 0 ? 3000 : i % 50));
    if (i == 100) source += NoRuns(kDecodeOutputBuffer + kDirectStretch);
  }
  const std::string fhk = ModelEncoding(source);
  for (std::size_t chunk : {fhk.size(), kDecodeInputBuffer, std::size_t{1000}, std::size_t{3}}) {
    MemorySource file(fhk);
    file.SetReadChunk(chunk);
    Output out;
    EXPECT_FALSE(Decode(file, out)) << chunk;
    ASSERT_EQ(out.bytes, DataOf(source)) << chunk;
    // One write per output buffer filled, whatever the reads.
    EXPECT_EQ(static_cast<std::size_t>(out.writes),
              (out.bytes.size() + kDecodeOutputBuffer - 1) / kDecodeOutputBuffer)
        << chunk;
    // To a pipe the same bytes, the long stretch straight from the input
    // (writes besides the full buffers) where a read holds enough of it.
    MemorySource again(fhk);
    again.SetReadChunk(chunk);
    Output piped;
    EXPECT_FALSE(Decode(again, piped, OutputKind::kPipe)) << chunk;
    ASSERT_EQ(piped.bytes, out.bytes) << chunk;
    EXPECT_EQ(piped.writes > out.writes, chunk >= kDirectStretch) << chunk;
  }
}

TEST(DecodeOutputTest, FilesThatAreNotFhkFilesWriteNothing) {
  const struct {
    std::string file;
    ListerProblem problem;
  } cases[] = {
      {"", ListerProblem::kEmpty},
      {std::string(1, '\0'), ListerProblem::kHeaderOnly},
      {"PK\x03\x04 a zip file" + std::string(1000000, 'x'), ListerProblem::kBadHeader},
  };
  for (const auto& c : cases) {
    MemorySource file(c.file);
    file.SetReadChunk(4096);
    Output out;
    EXPECT_EQ(Decode(file, out).problem, c.problem);
    EXPECT_EQ(out.writes, 0);
  }
}

TEST(DecodeOutputTest, AFailedWriteOrReadIsAnError) {
  const std::string fhk = ModelEncoding(NoRuns(3000000));
  for (OutputKind kind : {OutputKind::kFile, OutputKind::kPipe}) {
    MemorySource full(fhk);
    full.SetReadChunk(100000);
    Output out;
    out.fail_after = kDecodeOutputBuffer + 1;
    ListerError error = Decode(full, out, kind);
    EXPECT_EQ(error.problem, ListerProblem::kWriteFailed);
    EXPECT_EQ(error.detail, "No space left on device");
    // The line says how far it got: every byte that went out.
    EXPECT_EQ(error.written, kDecodeOutputBuffer + 1);
    EXPECT_EQ(ErrorLine("x.fhk", error, true),
              "Vendrako.exe: x.fhk: cannot write the decoded data to standard output after " +
                  std::to_string(kDecodeOutputBuffer + 1) + " bytes: No space left on device\n");
    // Nothing more is tried after the failure.
    EXPECT_EQ(out.writes_after_failure, 0);
    if (kind == OutputKind::kFile) {
      EXPECT_EQ(out.writes, 2);
    }
  }

  // What was read before a read failed still goes out.
  MemorySource broken(fhk);
  broken.FailFrom(kDecodeInputBuffer + 1);
  Output out2;
  EXPECT_EQ(Decode(broken, out2).problem, ListerProblem::kReadFailed);
  EXPECT_GE(out2.bytes.size(), kDecodeInputBuffer - 4);
  EXPECT_EQ(out2.bytes, DataOf(NoRuns(3000000)).substr(0, out2.bytes.size()));
}

}  // namespace
}  // namespace fhk

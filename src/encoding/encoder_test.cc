#include "encoding/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/file_stream.h"
#include "encoding/test_byte_loop.h"
#include "encoding/test_sources.h"
#include "files/file_handle_fake.h"

namespace fhk {
namespace {

struct Encoded {
  std::string bytes;
  std::string log;
};

Encoded Encode(const std::string& source, std::size_t read_chunk,
               void (*encode)(FileStream&, FileStream&) = EncodeFile) {
  FakeFiles().Reset();
  FakeFiles().files["src"] = source;
  FakeFiles().read_chunk = read_chunk;
  FileStream in, out;
  EXPECT_TRUE(OpenSource(in, "src"));
  CreateTarget(out, "src.fhk");
  encode(in, out);
  EXPECT_EQ(in.state, StreamState::kClosed);
  EXPECT_EQ(out.state, StreamState::kClosed);
  return {FakeFiles().files["src.fhk"], FakeFiles().Log()};
}

TEST(EncoderTest, EdgeCasesByteForByte) {
  const std::vector<EncodingCase> cases = EncodingCases();
  // Short reads move every refill to another place in the data.
  for (std::size_t chunk : {256u, 1u, 3u, 100u}) {
    for (const auto& c : cases) {
      EXPECT_EQ(Hex(Encode(c.source, chunk).bytes), c.fhk)
          << "source " << Hex(c.source).substr(0, 60) << " (" << c.source.size()
          << " bytes), reads of " << chunk;
    }
  }
}

TEST(EncoderTest, RunsAreNotCutAtTheReadBlocks) {
  // 300 bytes 41 between other bytes give 00 FF 41 00 2D 41 wherever they
  // begin relative to the 256-byte reads.
  for (std::size_t offset = 0; offset <= 520; ++offset) {
    std::string literals;
    for (std::size_t i = 0; i < offset; ++i) literals += static_cast<char>(i % 2 == 0 ? 'x' : 'y');
    std::string fhk = Encode(literals + A(300) + "C", 256).bytes;
    EXPECT_EQ(Hex(fhk), Hex(std::string(1, '\0') + literals +
                            std::string("\0\xFF"
                                        "A\0\x2D"
                                        "AC",
                                        7)))
        << "offset " << offset;
  }
}

// Random sources whose runs, zeros and 26s are common, and whose long runs
// cross the 256-byte blocks, against the model; and the system calls of
// EncodeFile against those of the plain byte-at-a-time loop.
TEST(EncoderTest, AgreesWithTheModelAndTheByteAtATimeLoop) {
  std::mt19937 random(20261215);
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  const std::string alphabets[] = {std::string("\0A", 2),
                                   std::string("\0\x1A"
                                               "AB",
                                               4),
                                   std::string("\0\x01\x02\xFF", 4), "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                   all_bytes};
  for (int round = 0; round < 1500; ++round) {
    const std::string& alphabet = alphabets[round % 5];
    // The last alphabet makes long literal stretches with a run now and then.
    const bool mostly_single = round % 5 == 4;
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, 3000)(random);
    std::string source;
    while (source.size() < length) {
      char byte = alphabet[random() % alphabet.size()];
      // A later 26 ends the data: keep it rare so most sources run long.
      if (byte == '\x1A' && !source.empty() && random() % 40 != 0) continue;
      std::size_t run = random() % 8 == 0 ? 200 + random() % 400 : 1 + random() % 6;
      if (mostly_single && random() % 16 != 0) run = 1;
      source.append(std::min(run, length - source.size()), byte);
    }
    std::size_t chunk = round % 3 == 0 ? 1 + random() % 256 : 256;
    Encoded fast = Encode(source, chunk);
    Encoded plain = Encode(source, chunk, EncodeByteAtATime);
    ASSERT_EQ(fast.bytes, ModelEncoding(source)) << "round " << round;
    ASSERT_EQ(fast.log, plain.log) << "round " << round;
  }
}

// What an observer hears: counts that only grow and never pass the data,
// about one Progress per kProgressStep bytes read, and the totals at the end.
TEST(EncoderTest, ObserverHearsProgressAndTotals) {
  struct Recorder : EncodeObserver {
    std::vector<std::uint64_t> taken;
    std::uint64_t source_bytes = 0, encoded_bytes = 0;
    int finished = 0;
    void Progress(std::uint64_t source, std::uint64_t encoded) override {
      if (!taken.empty()) {
        EXPECT_GE(source, taken.back());
      }
      EXPECT_LE(encoded, source + 1);
      taken.push_back(source);
    }
    void Finished(std::uint64_t source, std::uint64_t encoded, RoundTrip) override {
      source_bytes = source;
      encoded_bytes = encoded;
      ++finished;
    }
  };
  std::string ended = NoRuns(40000);
  ended[30000] = '\x1A';
  const struct {
    std::string source;
    std::uint64_t data;  // the bytes taken: up to the first later 26
    std::size_t progress_calls;
  } cases[] = {
      {"", 0, 0},
      {"AB\x1A"
       "C",
       2, 0},
      {NoRuns(16383), 16383, 0},
      {NoRuns(16384), 16384, 1},  // reported while its last run is still open
      {NoRuns(100000), 100000, 6},
      {A(100000), 100000, 6},
      {ended, 30000, 1},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {256u, 100u}) {
      FakeFiles().Reset();
      FakeFiles().files["s"] = c.source;
      FakeFiles().read_chunk = chunk;
      FileStream in, out;
      ASSERT_TRUE(OpenSource(in, "s"));
      EXPECT_EQ(SourceSize(in), c.source.size());
      CreateTarget(out, "t");
      Recorder recorder;
      EncodeFile(in, out, recorder);
      SCOPED_TRACE(testing::Message() << c.source.size() << " bytes, reads of " << chunk);
      EXPECT_EQ(recorder.finished, 1);
      EXPECT_EQ(recorder.source_bytes, c.data);
      EXPECT_EQ(recorder.encoded_bytes, FakeFiles().files["t"].size());
      EXPECT_EQ(recorder.taken.size(), c.progress_calls);
      for (std::size_t k = 0; k < recorder.taken.size(); ++k) {
        // Reported with the first run after each step's worth was read.
        EXPECT_GE(recorder.taken[k] + 2 * StreamBufferSize, (k + 1) * kProgressStep);
        EXPECT_LE(recorder.taken[k], c.data);
      }
    }
  }
}

}  // namespace
}  // namespace fhk

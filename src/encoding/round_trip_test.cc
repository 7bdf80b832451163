#include "encoding/round_trip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/decoder.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "encoding/string_output.h"
#include "encoding/test_sources.h"
#include "files/file_handle_fake.h"

namespace fhk {
namespace {

struct Outcome {
  std::string decoded;  // what the .fhk file written for the source decodes to
  RoundTrip round_trip = RoundTrip::kExact;
  std::uint64_t source_bytes = 0;
};

// Encodes `source` as fhk does, with reads of `read_chunk` bytes, hears the
// encoder's verdict, and decodes the file it wrote.
Outcome EncodeAndDecode(const std::string& source, std::size_t read_chunk = 256) {
  struct Verdict final : EncodeObserver {
    Outcome* outcome;
    explicit Verdict(Outcome* o) : outcome(o) {}
    void Progress(std::uint64_t, std::uint64_t) override {}
    void Finished(std::uint64_t source_bytes, std::uint64_t, RoundTrip round_trip) override {
      outcome->source_bytes = source_bytes;
      outcome->round_trip = round_trip;
    }
  };
  Outcome outcome;
  FakeFiles().Reset();
  FakeFiles().files["src"] = source;
  FakeFiles().read_chunk = read_chunk;
  FileStream in, out;
  EXPECT_TRUE(OpenSource(in, "src"));
  CreateTarget(out, "src.fhk");
  Verdict verdict(&outcome);
  EncodeFile(in, out, verdict);
  const std::string& fhk = FakeFiles().files["src.fhk"];
  Decoder decoder;
  StringOutput decoded(4096);
  decoder.Feed(reinterpret_cast<const std::uint8_t*>(fhk.data()), fhk.size(), decoded);
  EXPECT_EQ(decoder.Finish(decoded), FhkError::kNone);
  outcome.decoded = decoded.data();
  return outcome;
}

// The verdict is kExact exactly when the file decodes to the source, and
// kCut exactly when a byte 26 after the first left bytes out.
void ExpectVerdictMatchesDecoding(const std::string& source, std::size_t read_chunk = 256) {
  const Outcome o = EncodeAndDecode(source, read_chunk);
  const bool cut = source.find('\x1A', 1) != std::string::npos;
  EXPECT_EQ(o.round_trip == RoundTrip::kExact, o.decoded == source)
      << Hex(source).substr(0, 80) << ", reads of " << read_chunk;
  EXPECT_EQ(o.round_trip == RoundTrip::kCut, cut) << Hex(source).substr(0, 80);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(RoundTripTest, TheVerdictMatchesDecodingTheFile) {
  const std::vector<std::string> sources = {
      "",
      Bytes({0x1A}),
      Bytes({0x1A, 0x1A, 0x41}),
      Bytes({0x1A, 0x41, 0x42}),
      Bytes({0x41, 0x42, 0x1A}),
      // A literal 0, a count, and one more byte before the final one.
      Bytes({0, 5, 0x41, 0x42}),
      Bytes({0, 5, 0x41}),  // the 0x41 is final: 0 and 5 stay literals
      Bytes({0x41, 0, 4, 4, 0x42}),
      Bytes({0x41, 0, 0, 0, 9, 0x42, 0x43}),
      Bytes({0x41, 0, 3, 0x42, 0x43}),  // a count below 4: a literal 0
      Bytes({0, 9, 9, 9, 9, 9, 0x43}),  // the 9s are a record after the 0
      Bytes({0, 9, 0, 0, 0, 0, 0x43}),
      std::string(256, '\0') + Bytes({5, 0x41, 0x42}),  // 255 in a record, one literal 0
      std::string(255, '\0') + Bytes({5, 0x41, 0x42}),
  };
  for (const std::string& source : sources) ExpectVerdictMatchesDecoding(source);
  for (std::size_t zeros = 1; zeros <= 600; zeros += 7) {
    ExpectVerdictMatchesDecoding(std::string(zeros, '\0'));
    ExpectVerdictMatchesDecoding(std::string(zeros, '\0') + Bytes({4, 0x41, 0x42}));
  }
}

TEST(RoundTripTest, AByte26AtEveryPlaceCutsTheData) {
  const std::string letters = NoRuns(300);
  for (std::size_t at = 0; at < letters.size(); ++at) {
    std::string source = letters;
    source[at] = '\x1A';
    ExpectVerdictMatchesDecoding(source);
    const Outcome o = EncodeAndDecode(source, 100);
    EXPECT_EQ(o.source_bytes, at == 0 ? letters.size() : at) << at;
  }
}

// Random sources rich in zeros, counts and byte 26, read in pieces of any
// size, so that the encoder's fast path and its byte-at-a-time loop both
// meet every pattern at every place of a buffer.
TEST(RoundTripTest, RandomSourcesOfZerosAndCounts) {
  std::mt19937 random(26);
  const char alphabet[] = {'\0', '\1', '\3', '\4', '\5', 'A', 'B'};
  for (int round = 0; round < 2000; ++round) {
    std::string source(random() % 700, 'x');
    for (char& c : source) {
      c = alphabet[random() % sizeof alphabet];
      if (random() % 500 == 0) c = '\x1A';
    }
    ExpectVerdictMatchesDecoding(source, 1 + random() % 256);
  }
}

}  // namespace
}  // namespace fhk

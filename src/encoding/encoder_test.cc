#include "encoding/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "encoding/file_handle_fake.h"
#include "encoding/file_stream.h"

namespace fhk {
namespace {

// The .fhk file for `source`, worked out from the format alone: the data is
// the first byte and what follows up to the first later 26 (26 alone for an
// empty source); all but its last byte are cut from the front into runs of
// at most 255 equal bytes; the last byte follows as it is.
std::string ModelEncoding(const std::string& source) {
  std::string data = source.empty() ? std::string(1, '\x1A') : source.substr(0, 1);
  for (std::size_t i = 1; i < source.size() && source[i] != '\x1A'; ++i) data += source[i];
  std::string out(1, '\0');
  const std::size_t last = data.size() - 1;
  std::size_t i = 0;
  while (i < last) {
    std::size_t j = i;
    while (j < last && data[j] == data[i] && j - i < 255) ++j;
    std::size_t n = j - i;
    if (n >= 4) {
      out += '\0';
      out += static_cast<char>(n);
      out += data[i];
    } else {
      out.append(n, data[i]);
    }
    i = j;
  }
  return out + data[last];
}

// The encoding loop one byte at a time through the stream operations, with
// no shortcut: what EncodeFile (and ScanRun) must be indistinguishable from.
void EncodeByteAtATime(FileStream& source, FileStream& target) {
  Lookahead = ReadSourceByte(source);
  WriteTargetByte(target, RunMarker);
  while (!SourceAtEnd(source)) {
    RunByte = Lookahead;
    RunLength = 1;
    Lookahead = ReadSourceByte(source);
    while (!SourceAtEnd(source) && Lookahead == RunByte && RunLength < MaxRunLength) {
      ++RunLength;
      Lookahead = ReadSourceByte(source);
    }
    EmitRun(target, RunByte, RunLength);
  }
  WriteTargetByte(target, Lookahead);
  CloseStream(source);
  CloseStream(target);
}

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

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    if (!hex.empty()) hex += ' ';
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string A(std::size_t n) { return std::string(n, 'A'); }

// B, n bytes A, then `after` (C, or nothing for a run that ends the file).
std::string BAs(std::size_t n, const char* after) {
  std::string s(1, 'B');
  s.append(n, 'A');
  return s.append(after);
}

TEST(EncoderTest, EdgeCasesByteForByte) {
  const struct {
    std::string source;
    const char* fhk;
  } cases[] = {
      {"", "00 1A"},
      {"A", "00 41"},
      {"\x1A", "00 1A"},
      {BAs(3, "C"), "00 42 41 41 41 43"},
      {BAs(4, "C"), "00 42 00 04 41 43"},
      {BAs(255, "C"), "00 42 00 FF 41 43"},
      {BAs(256, "C"), "00 42 00 FF 41 41 43"},
      {BAs(257, "C"), "00 42 00 FF 41 41 41 43"},
      {BAs(510, "C"), "00 42 00 FF 41 00 FF 41 43"},
      {BAs(3, ""), "00 42 41 41 41"},
      {BAs(4, ""), "00 42 41 41 41 41"},
      {BAs(5, ""), "00 42 00 04 41 41"},
      {BAs(255, ""), "00 42 00 FE 41 41"},
      {BAs(256, ""), "00 42 00 FF 41 41"},
      {BAs(510, ""), "00 42 00 FF 41 00 FE 41 41"},
      {A(4), "00 41 41 41 41"},
      {A(5), "00 00 04 41 41"},
      {std::string("A\0B", 3), "00 41 00 42"},
      {std::string(5, '\0') + "B", "00 00 05 00 42"},
      {"AB\x1A" "C", "00 41 42"},
      {"\x1A" "AB", "00 1A 41 42"},
      {"\x1A\x1A" "A", "00 1A"},
      {"ab\r\n", "00 61 62 0D 0A"},
      {A(4).append("\r\n"), "00 00 04 41 0D 0A"},
      {BAs(300, "C"), "00 42 00 FF 41 00 2D 41 43"},
  };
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
    EXPECT_EQ(Hex(fhk), Hex(std::string(1, '\0') + literals + std::string("\0\xFF" "A\0\x2D" "AC", 7)))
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
  const std::string alphabets[] = {std::string("\0A", 2), std::string("\0\x1A" "AB", 4),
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

}  // namespace
}  // namespace fhk

#include "encoding/decoder.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <random>
#include <string>
#include <vector>

#include "encoding/decoding_rule.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "encoding/string_output.h"
#include "encoding/test_sources.h"
#include "files/file_handle_fake.h"

namespace fhk {
namespace {

struct Decoded {
  std::string data;
  FhkError error;
};

Decoded DecodeWith(DecoderSteps steps, const std::string& fhk, std::size_t piece,
                   std::size_t buffer) {
  Decoder decoder(steps);
  StringOutput out(buffer);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(fhk.data());
  if (piece == 0) piece = fhk.size() + 1;
  for (std::size_t at = 0; at < fhk.size(); at += piece) {
    decoder.Feed(bytes + at, std::min(piece, fhk.size() - at), out);
  }
  FhkError error = decoder.Finish(out);
  return {out.data(), error};
}

// Feeds `fhk` in pieces of `piece` bytes (0: all at once), into an output
// buffer of `buffer` bytes, with the widest steps this processor has; the
// sixteen-byte steps and the plain words must give the same.
Decoded Decode(const std::string& fhk, std::size_t piece = 0, std::size_t buffer = 7) {
  Decoded widest = DecodeWith(DecoderSteps::kWidest, fhk, piece, buffer);
  for (DecoderSteps steps : {DecoderSteps::kSixteenBytes, DecoderSteps::kPlainWords}) {
    const Decoded other = DecodeWith(steps, fhk, piece, buffer);
    EXPECT_EQ(Hex(widest.data), Hex(other.data)) << "steps " << static_cast<int>(steps);
    EXPECT_EQ(widest.error, other.error);
  }
  return widest;
}

// The .fhk file the program's own encoder writes for `source`.
std::string EncodeWithTheEncoder(const std::string& source) {
  FakeFiles().Reset();
  FakeFiles().files["src"] = source;
  FileStream in, out;
  EXPECT_TRUE(OpenSource(in, "src"));
  CreateTarget(out, "src.fhk");
  EncodeFile(in, out);
  return FakeFiles().files["src.fhk"];
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(DecoderTest, TheEncodersCasesComeBack) {
  for (const EncodingCase& c : EncodingCases()) {
    const std::string fhk = EncodeWithTheEncoder(c.source);
    ASSERT_EQ(Hex(fhk), c.fhk);
    // A literal 0 followed by a count and a byte would read as a run record;
    // no case has one, so every case comes back whole (the empty source as
    // no data, though its file holds the byte 26).
    for (std::size_t piece : {0u, 1u, 2u, 3u, 5u}) {
      Decoded d = Decode(fhk, piece);
      EXPECT_EQ(d.error, FhkError::kNone);
      EXPECT_EQ(Hex(d.data), Hex(DecodedOf(c.source)))
          << "fhk " << c.fhk << ", pieces of " << piece;
    }
  }
}

// Random sources without a zero byte (nothing is ambiguous then), with long
// runs and 26s: the decoded encoder output is the data, fed in any pieces.
TEST(DecoderTest, RandomSourcesRoundTrip) {
  std::mt19937 random(1212);
  std::string all_nonzero;
  for (int b = 1; b < 256; ++b) all_nonzero += static_cast<char>(b);
  const std::string alphabets[] = {"A", "AB", "\x01\x02\x03\x04\x1A\xFF", "\r\nab \t", all_nonzero};
  for (int round = 0; round < 1000; ++round) {
    const std::string& alphabet = alphabets[round % 5];
    std::size_t length = std::uniform_int_distribution<std::size_t>(0, 2000)(random);
    std::string source;
    while (source.size() < length) {
      char byte = alphabet[random() % alphabet.size()];
      if (byte == '\x1A' && !source.empty() && random() % 30 != 0) continue;
      std::size_t run = random() % 6 == 0 ? 1 + random() % 600 : 1 + random() % 5;
      source.append(std::min(run, length - source.size()), byte);
    }
    const std::string fhk = EncodeWithTheEncoder(source);
    std::size_t piece = round % 4 == 0 ? 0 : 1 + random() % 300;
    // Output buffers from one byte up: runs and stretches cross their ends.
    std::size_t buffer = 1 + random() % 300;
    Decoded d = Decode(fhk, piece, buffer);
    ASSERT_EQ(d.error, FhkError::kNone) << "round " << round;
    ASSERT_EQ(d.data, DecodedOf(source))
        << "round " << round << ", pieces of " << piece << ", buffer " << buffer;
  }
}

TEST(DecoderTest, FilesThatAreNotFhkFiles) {
  const struct {
    std::string fhk;
    FhkError error;
  } cases[] = {
      {"", FhkError::kEmpty},
      {Bytes({0}), FhkError::kHeaderOnly},
      {Bytes({0x41}), FhkError::kBadHeader},
      {Bytes({0x01, 0x00, 0x41}), FhkError::kBadHeader},
      {"hello world\n", FhkError::kBadHeader},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {0u, 1u}) {
      Decoded d = Decode(c.fhk, piece);
      EXPECT_EQ(d.error, c.error) << Hex(c.fhk);
      EXPECT_EQ(d.data, "") << Hex(c.fhk);
    }
  }
}

// How bytes the encoder may or may not have written are read: the body is
// every byte but the first and the last, and a marker begins a run record
// only when its count is 4 or more and the record ends before the last byte.
TEST(DecoderTest, TheDecodingRule) {
  const struct {
    std::string fhk;
    std::string data;
  } cases[] = {
      {Bytes({0, 0x41}), "A"},
      {Bytes({0, 0}), Bytes({0})},
      {Bytes({0, 0, 0}), Bytes({0, 0})},
      // A literal 0 before the last byte.
      {Bytes({0, 0x41, 0, 0x42}), Bytes({0x41, 0, 0x42})},
      // Marker and count, but the byte would be the last one: literals.
      {Bytes({0, 0, 5, 0x41}), Bytes({0, 5, 0x41})},
      {Bytes({0, 0x41, 0, 5, 0x42}), Bytes({0x41, 0, 5, 0x42})},
      // A run record needs one more byte after it.
      {Bytes({0, 0, 5, 0x41, 0x42}), "AAAAAB"},
      // Counts below 4 make literals of the marker and the count.
      {Bytes({0, 0, 3, 0x41, 0x42}), Bytes({0, 3, 0x41, 0x42})},
      {Bytes({0, 0, 0, 4, 0x41, 0x42}), Bytes({0, 0x41, 0x41, 0x41, 0x41, 0x42})},
      // The ambiguity: a literal 0, then bytes 4 and up, read as a run.
      {Bytes({0, 0, 0x41, 0x42, 0x43}), std::string(0x41, 'B') + "C"},
      {Bytes({0, 0, 0xFF, 0, 0, 4, 0x41, 0x42}), std::string(255, '\0') + "AAAAB"},
      // What an empty source encodes to is no data, though the single byte
      // 26 encodes to it too; beside it, every other two- and three-byte
      // file is its bytes.
      {Bytes({0, 0x1A}), ""},
      {Bytes({0, 0x1B}), "\x1B"},
      {Bytes({0, 0x1A, 0x1A}), "\x1A\x1A"},
      {Bytes({0, 0, 0x1A}), Bytes({0, 0x1A})},
      {Bytes({0, 0x1A, 0}), Bytes({0x1A, 0})},
      // A file cut inside a run record reads by the same rule.
      {Bytes({0, 0x42, 0, 0xFF}), Bytes({0x42, 0, 0xFF})},
      {Bytes({0, 0x42, 0, 0xFF, 0x41}), Bytes({0x42, 0, 0xFF, 0x41})},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {0u, 1u, 2u, 3u}) {
      Decoded d = Decode(c.fhk, piece);
      EXPECT_EQ(d.error, FhkError::kNone) << Hex(c.fhk);
      EXPECT_EQ(Hex(d.data), Hex(c.data)) << Hex(c.fhk) << ", pieces of " << piece;
    }
  }
}

// Zeros are literals as long as no count of 4 or more follows one; the
// fast path takes eight at a time, so the sweep puts the run record at
// every place around a word.
TEST(DecoderTest, ZerosAroundARunRecord) {
  for (std::size_t zeros = 0; zeros <= 20; ++zeros) {
    std::string fhk = std::string(1 + zeros, '\0') + Bytes({0, 7, 0x41, 0x42});
    std::string data = std::string(zeros, '\0') + std::string(7, 'A') + "B";
    EXPECT_EQ(Hex(Decode(fhk).data), Hex(data)) << zeros;
    EXPECT_EQ(Hex(Decode(fhk, 3).data), Hex(data)) << zeros;
  }
}

// The hot loop copies 16 or 32 bytes a step, eight steps before the
// library's search takes over: stretches of every length up to past that,
// with the run record or a literal 0 at every place, into a buffer with room
// for steps and one that ends anywhere.
TEST(DecoderTest, StretchesOfEveryLengthAroundTheSteps) {
  std::string letters;
  for (int i = 0; i < 300; ++i) letters += static_cast<char>('a' + i % 26);
  for (std::size_t length = 0; length <= 300; ++length) {
    const std::string stretch = letters.substr(0, length);
    const std::string run = Bytes({0, 5, 0x41});
    const std::string fhk = Bytes({0}) + stretch + run + stretch + "B";
    const std::string data = stretch + "AAAAA" + stretch + "B";
    // A literal 0 (a count below 4 follows it) inside the stretch.
    std::string with_zero = stretch;
    if (length >= 2) with_zero[length / 2] = '\0', with_zero[length / 2 + 1] = '\3';
    const std::string fhk_zero = Bytes({0}) + with_zero + run + "B";
    const std::string data_zero = with_zero + "AAAAA" + "B";
    for (std::size_t buffer : {std::size_t{4096}, 1 + length % 97}) {
      EXPECT_EQ(Decode(fhk, 0, buffer).data, data) << length << ", buffer " << buffer;
      EXPECT_EQ(Decode(fhk_zero, 0, buffer).data, data_zero) << length << ", buffer " << buffer;
    }
  }
}

// The steps stop only at a 0 followed by a count: a 0 (alone, after another
// 0, or two apart) followed by every kind of byte, at every place around the
// ends of the 16- and 32-byte steps, fed whole and in pieces that cut
// between the 0 and the byte after it, against the rule.
TEST(DecoderTest, ZerosAtEveryPlaceOfTheSteps) {
  std::string letters;
  for (int i = 0; i < 100; ++i) letters += static_cast<char>('a' + i % 26);
  const std::string befores[] = {Bytes({0}), Bytes({0, 0}), Bytes({0, 2, 0})};
  for (std::size_t at = 0; at <= 70; ++at) {
    for (const std::string& before : befores) {
      for (int next : {0, 1, 3, 4, 5, 26, 255}) {
        std::string body = letters;
        body.replace(at, before.size() + 1, before + Bytes({next}));
        const std::string fhk = Bytes({0}) + body + "Z";
        const std::string expected = DecodeByTheRule(fhk);
        // Pieces ending on the 0 and on the byte after it, and of a step's
        // width with and without the byte past it.
        const std::size_t zero_end = 1 + at + before.size();
        for (std::size_t piece : {std::size_t{0}, zero_end, zero_end + 1, std::size_t{16},
                                  std::size_t{17}, std::size_t{32}, std::size_t{33}}) {
          for (std::size_t buffer : {std::size_t{7}, std::size_t{4096}}) {
            ASSERT_EQ(Hex(Decode(fhk, piece, buffer).data), Hex(expected))
                << "at " << at << ", " << Hex(before) << " " << next << ", pieces of " << piece;
          }
        }
      }
    }
  }
}

// 26 ends the source data, so it stands in odd places of a file: the whole
// body, a count, a run's byte, the byte after a literal 0, the final byte,
// and the last byte of a step.
TEST(DecoderTest, TwentySixesEverywhere) {
  std::string step_long(31, 'x');
  const struct {
    std::string fhk;
    std::string data;
  } cases[] = {
      {Bytes({0, 26}), ""},
      {Bytes({0, 26, 26}), Bytes({26, 26})},
      {Bytes({0, 0, 26, 0x41, 0x42}), std::string(26, 'A') + "B"},
      {Bytes({0, 0, 5, 26, 0x42}), std::string(5, '\x1A') + "B"},
      {Bytes({0, 0, 3, 26, 0, 26}), Bytes({0, 3, 26, 0, 26})},
      {Bytes({0, 0x41, 0, 26, 0x42}), Bytes({0x41, 0, 26, 0x42})},
      {Bytes({0}) + step_long + Bytes({0, 26, 0x41, 0x42}), step_long + std::string(26, 'A') + "B"},
      {Bytes({0}) + step_long + Bytes({26, 0, 26}), step_long + Bytes({26, 0, 26})},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(DecodeByTheRule(c.fhk), c.data) << Hex(c.fhk);
    for (std::size_t piece : {0u, 1u, 2u, 3u, 32u, 33u}) {
      EXPECT_EQ(Hex(Decode(c.fhk, piece).data), Hex(c.data))
          << Hex(c.fhk) << ", pieces of " << piece;
    }
  }
}

// Files of text with literal zeros (about one byte in five a 0 followed by
// 1-3), with now and then a 0 followed by a count, against the rule, in
// pieces of any size (refills that cut between a 0 and its next byte).
TEST(DecoderTest, DataWithLiteralZeros) {
  std::mt19937 random(2626);
  for (int round = 0; round < 400; ++round) {
    std::string fhk = Bytes({0});
    const std::size_t length = 1 + random() % 3000;
    while (fhk.size() < length) {
      const auto kind = random() % 100;
      if (kind < 20) {
        fhk += Bytes({0, static_cast<int>(1 + random() % 3)});
      } else if (kind < 22) {
        fhk += Bytes({0, static_cast<int>(4 + random() % 252), static_cast<int>(random() % 256)});
      } else {
        fhk += static_cast<char>(kind < 23 ? 26 : 'a' + random() % 26);
      }
    }
    const std::size_t piece = round % 4 == 0 ? 0 : 1 + random() % 100;
    const std::size_t buffer = 1 + random() % 300;
    ASSERT_EQ(Decode(fhk, piece, buffer).data, DecodeByTheRule(fhk))
        << "round " << round << ", pieces of " << piece << ", buffer " << buffer;
  }
}

TEST(DecoderTest, NextItemSaysWhenItNeedsMore) {
  auto item = [](const std::string& in, bool at_end) {
    return NextItem(reinterpret_cast<const std::uint8_t*>(in.data()), in.size(), at_end);
  };
  using Kind = FhkItem::Kind;
  EXPECT_EQ(item("A", false).kind, Kind::kNeedMore);
  EXPECT_EQ(item("A", true).kind, Kind::kFinal);
  EXPECT_EQ(item(Bytes({0, 9, 0x41}), false).kind, Kind::kNeedMore);
  EXPECT_EQ(item(Bytes({0, 9, 0x41}), true).kind, Kind::kLiterals);
  FhkItem run = item(Bytes({0, 9, 0x41, 0x42}), false);
  EXPECT_EQ(run.kind, Kind::kRun);
  EXPECT_EQ(run.size, 3u);
  EXPECT_EQ(run.count, 9);
  EXPECT_EQ(run.byte, 0x41);
  // Literals stop before a run record and before the last byte given.
  FhkItem literals = item(Bytes({0x41, 0, 2, 0x43, 0, 9, 0x41, 0x42}), false);
  EXPECT_EQ(literals.kind, Kind::kLiterals);
  EXPECT_EQ(literals.size, 4u);
  EXPECT_EQ(item("ABCD", false).size, 3u);
}

}  // namespace
}  // namespace fhk

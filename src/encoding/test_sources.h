// Sources for the encoding tests, the encoder's edge cases as a table, and a
// model of the format worked out from its rules alone (no encoder code).
#ifndef FHK_ENCODING_TEST_SOURCES_H_
#define FHK_ENCODING_TEST_SOURCES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/hex_digit.h"

namespace fhk {

// 1 2 1 2 ...: no runs, so n source bytes give n + 1 bytes of .fhk file.
inline std::string NoRuns(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(1 + i % 2);
  return s;
}

inline std::string A(std::size_t n) { return std::string(n, 'A'); }

// B, n bytes A, then `after` (C, or nothing for a run that ends the file).
inline std::string BAs(std::size_t n, const char* after) {
  std::string s(1, 'B');
  s.append(n, 'A');
  return s.append(after);
}

// Upper-case hex, the bytes separated by spaces ("00 1A").
inline std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += HexDigit(c >> 4);
    hex += HexDigit(c);
  }
  return hex;
}

struct EncodingCase {
  std::string source;
  const char* fhk;  // in Hex()'s form
};

// Sources around the run lengths and the data's end, and their .fhk files.
inline std::vector<EncodingCase> EncodingCases() {
  return {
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
      {"AB\x1A"
       "C",
       "00 41 42"},
      {"\x1A"
       "AB",
       "00 1A 41 42"},
      {"\x1A\x1A"
       "A",
       "00 1A"},
      {"ab\r\n", "00 61 62 0D 0A"},
      {A(4).append("\r\n"), "00 00 04 41 0D 0A"},
      {BAs(300, "C"), "00 42 00 FF 41 00 2D 41 43"},
  };
}

// The data the encoder takes from `source`: the first byte and what follows
// up to the first later 26 (26 alone for an empty source).
inline std::string DataOf(const std::string& source) {
  std::string data = source.empty() ? std::string(1, '\x1A') : source.substr(0, 1);
  for (std::size_t i = 1; i < source.size() && source[i] != '\x1A'; ++i) data += source[i];
  return data;
}

// What the encoding of `source` decodes to: its data, and nothing for the
// file `00 1A`, which both an empty source and the single byte 26 give.
inline std::string DecodedOf(const std::string& source) {
  const std::string data = DataOf(source);
  return data == "\x1A" ? std::string() : data;
}

struct ModelRun {
  std::uint8_t byte;
  std::size_t length;  // 1 to 255
  friend bool operator==(const ModelRun&, const ModelRun&) = default;
};

// All but the last byte of the data, cut from the front into runs of at most
// 255 equal bytes.
inline std::vector<ModelRun> ModelRuns(const std::string& source) {
  const std::string data = DataOf(source);
  std::vector<ModelRun> runs;
  const std::size_t last = data.size() - 1;
  std::size_t i = 0;
  while (i < last) {
    std::size_t j = i;
    while (j < last && data[j] == data[i] && j - i < 255) ++j;
    runs.push_back({static_cast<std::uint8_t>(data[i]), j - i});
    i = j;
  }
  return runs;
}

// The .fhk file for `source`: the header, each run of 4 or more as a run
// record and shorter ones as their bytes, and the data's last byte.
inline std::string ModelEncoding(const std::string& source) {
  std::string out(1, '\0');
  for (const ModelRun& run : ModelRuns(source)) {
    if (run.length >= 4) {
      out += '\0';
      out += static_cast<char>(run.length);
      out += static_cast<char>(run.byte);
    } else {
      out.append(run.length, static_cast<char>(run.byte));
    }
  }
  return out + DataOf(source).back();
}

}  // namespace fhk

#endif  // FHK_ENCODING_TEST_SOURCES_H_

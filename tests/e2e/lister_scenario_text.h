// Texts the lister's scenario tests look for, worked out here on their own
// rather than with the program's code.
#ifndef FHK_TESTS_E2E_LISTER_SCENARIO_TEXT_H_
#define FHK_TESTS_E2E_LISTER_SCENARIO_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace fhk::e2e {

// 1234567 as "1 234 567".
inline std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// "line 1", "line 2", ... "line COUNT", each ended by `eol`.
inline std::string NumberedLines(int count, std::string_view eol) {
  std::string s;
  for (int i = 1; i <= count; ++i) s.append("line " + std::to_string(i)).append(eol);
  return s;
}

// Numbered lines as above, every 500th "needle N" instead: for searches.
inline std::string NeedleLines(int count, std::string_view eol) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    s.append((i % 500 == 0 ? "needle " : "line ") + std::to_string(i)).append(eol);
  }
  return s;
}

// `count` records of 80 bytes without line feeds: "RECORD 1000 " and a
// letter of its own to the end, "RECORD 1001 ", ...
inline std::string FixedRecords(int count) {
  std::string records;
  for (int r = 0; r < count; ++r) {
    const std::string head = "RECORD " + std::to_string(1000 + r) + " ";
    records += head + std::string(80 - head.size(), static_cast<char>('a' + r % 26));
  }
  return records;
}

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_LISTER_SCENARIO_TEXT_H_

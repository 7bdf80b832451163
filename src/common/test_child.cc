/*
 * Joins a child's captured writes and takes a fatal report apart. The parser expects a head line,
 * the same location again, the return locations and an empty line, each in a write of its own. It
 * stops at the first departure and names it in `error`, so the other fields count only while
 * `error` is empty.
 */
#include "common/test_child.h"

#include <algorithm>

namespace fhk {

std::string ChildResult::Output() const {
  std::string all;
  for (const std::string& w : writes) all += w;
  return all;
}

namespace {

// Takes eight upper-case digits and refuses lower case; "000000FF" gives 255. On failure `value`
// may hold a partial number.
bool ParseHex8(const std::string& text, std::size_t at, unsigned& value) {
  if (text.size() < at + 8) return false;
  value = 0;
  for (std::size_t i = at; i < at + 8; ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  return true;
}

// "  $HHHHHHHH\r\n"
bool ParseLocationLine(const std::string& line, unsigned& value) {
  // 13 is the three leading characters, eight digits and the line end.
  return line.size() == 13 && line.compare(0, 3, "  $") == 0 && ParseHex8(line, 3, value) &&
         line.compare(11, 2, "\r\n") == 0;
}

}  // namespace

ParsedReport ParseFatalReport(const std::vector<std::string>& writes, std::size_t first) {
  ParsedReport report;
  // Clamping `first` turns a start past the end into an empty list, reported below as too few
  // lines.
  std::vector<std::string> lines(writes.begin() + static_cast<long>(std::min(first, writes.size())),
                                 writes.end());
  if (lines.size() < 3) {
    report.error = "fewer than three report lines";
    return report;
  }
  const std::string& head = lines[0];
  const std::string prefix = "Runtime error ";
  std::size_t at = head.find(" at $");
  // The length is exact: in "Runtime error 216 at $00001234\r\n" `at` is 17 and the size 17 + 5 +
  // 8 + 2 = 32. A leading zero is refused, and so is code 0.
  if (head.compare(0, prefix.size(), prefix) != 0 || at == std::string::npos ||
      at == prefix.size() || head[prefix.size()] == '0' || head.size() != at + 5 + 8 + 2 ||
      head.compare(head.size() - 2, 2, "\r\n") != 0 || !ParseHex8(head, at + 5, report.location)) {
    report.error = "bad first line: " + head;
    return report;
  }
  for (std::size_t i = prefix.size(); i < at; ++i) {
    if (head[i] < '0' || head[i] > '9') {
      report.error = "bad number: " + head;
      return report;
    }
    report.code = report.code * 10 + static_cast<unsigned>(head[i] - '0');
  }
  unsigned again = 0;
  if (!ParseLocationLine(lines[1], again) || again != report.location) {
    report.error = "second line is not the same location: " + lines[1];
    return report;
  }
  if (lines.back() != "\r\n") {
    report.error = "no empty last line";
    return report;
  }
  // Stops short of the empty last line; a report of three lines has no returns.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    unsigned value = 0;
    if (!ParseLocationLine(lines[i], value)) {
      report.error = "bad return line: " + lines[i];
      return report;
    }
    report.returns.push_back(value);
  }
  if (report.returns.size() > 9) report.error = "more than nine return locations";
  return report;
}

}  // namespace fhk

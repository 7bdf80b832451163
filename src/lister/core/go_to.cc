/*
 * Turns typed text into a request: ParseGoTo trims it, picks the kind and base from a prefix or
 * suffix, and hands the remaining digits to ParseNumber. Failures leave through Refused, which
 * keeps the default kind and value. PercentOffset is separate arithmetic on a size and a percent.
 */
#include "lister/core/go_to.h"

#include <limits>
#include <optional>

#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

GoToRequest Refused(GoToProblem problem) {
  GoToRequest request;
  request.problem = problem;
  return request;
}

int DigitValue(char ch, unsigned base) {
  int value = -1;
  if (ch >= '0' && ch <= '9') value = ch - '0';
  if (ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
  return value < static_cast<int>(base) ? value : -1;
}

// Digits in `base`, single spaces between groups allowed; the largest value
// when it overflows; nothing for no digits or anything else.
std::optional<std::uint64_t> ParseNumber(std::string_view text, unsigned base) {
  std::uint64_t value = 0;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A space is skipped only after a digit and before something other than a space, so `1 2`
    // reads as 12. The first space of `1  2` falls through to DigitValue and is refused.
    if (text[i] == ' ' && any && i + 1 < text.size() && text[i + 1] != ' ') continue;
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    any = true;
    const auto d = static_cast<std::uint64_t>(digit);
    // The test is value * base + d > kLargest, rearranged so that it can't wrap. Once at kLargest
    // the value stays there, while later characters are still checked.
    value = value > (kLargest - d) / base ? kLargest : value * base + d;
  }
  if (!any) return std::nullopt;
  return value;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

GoToRequest ParseGoTo(std::string_view typed) {
  std::string_view text = Trimmed(typed);
  if (text.empty()) return Refused(GoToProblem::kEmpty);
  GoToKind kind = GoToKind::kPlace;
  unsigned base = 10;
  // Tested before the `b` suffix, so that `0x1b` is hex for 27 and not a number with a mark.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    kind = GoToKind::kByte;
    base = 16;
    text.remove_prefix(2);
  } else if (text.back() == '%') {
    kind = GoToKind::kPercent;
    text.remove_suffix(1);
  } else if (text.back() == 'b' || text.back() == 'B') {
    kind = GoToKind::kByte;
    text.remove_suffix(1);
  }
  // No space between the number and its mark, nor after `0x`.
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return Refused(GoToProblem::kBad);
  const std::optional<std::uint64_t> value = ParseNumber(text, base);
  if (!value) return Refused(GoToProblem::kBad);
  return {GoToProblem::kNone, kind, *value};
}

std::string_view GoToProblemText(GoToProblem problem) {
  return problem == GoToProblem::kBad ? kGoToBad : std::string_view();
}

std::uint64_t PercentOffset(std::uint64_t size, std::uint64_t percent) {
  // Below this line percent is under 100, so the sum stays within size: 199 at 50 gives 1 * 50 +
  // 99 * 50 / 100 = 99.
  if (percent >= 100) return size;
  // size * percent / 100 in two parts, so that nothing overflows.
  return size / 100 * percent + size % 100 * percent / 100;
}

}  // namespace fhk

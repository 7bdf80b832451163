/*
 * Groups decimal digits in threes, counted from the right.
 */
#include "common/number_text.h"

namespace fhk {

std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 1000, i = 1 leaves three digits, hence "1 000"; i > 0 prevents a leading space.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

}  // namespace fhk

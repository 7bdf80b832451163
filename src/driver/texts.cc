#include "driver/texts.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "encoding/fhk_format.h"

namespace fhk {

ByteString TargetName(const ByteString& file_name) {
  return Join({file_name, EncodedExtension});
}

ByteString ConversionText(const ByteString& file_name) {
  return Join({kConversionOpen, file_name, kConversionMiddle, file_name, kConversionClose});
}

ByteString ListerText(const ByteString& file_name) {
  return Join({kListerOpen, file_name, kListerClose});
}

namespace {

// Digits in groups of three, a space between the groups: "1 073 741 824".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

}  // namespace

ByteString ProgressText(std::uint64_t done, std::optional<std::uint64_t> size) {
  // A source that grew while it was read has no size to measure against.
  if (!size || done > *size) return Join({Grouped(done), kBytesUnit});
  // Rounded down: 100 % only once every byte is done. Sizes too large to be
  // multiplied by 100 are divided first instead.
  std::uint64_t percent = 100;
  if (done < *size) {
    percent = *size <= UINT64_MAX / 100 ? done * 100 / *size : done / (*size / 100);
    percent = std::min<std::uint64_t>(percent, 99);
  }
  return Join({std::to_string(percent), "%  ", Grouped(done), " / ", Grouped(*size), kBytesUnit});
}

ByteString TotalsText(std::uint64_t source_bytes, std::uint64_t encoded_bytes) {
  return Join({Grouped(source_bytes), kBytesUnit, kTotalsArrow, Grouped(encoded_bytes), kBytesUnit});
}

}  // namespace fhk

#include "fhk/texts.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/number_text.h"
#include "encoding/fhk_format.h"

namespace fhk {

ByteString TargetName(const ByteString& file_name) { return Join({file_name, EncodedExtension}); }

ByteString ConversionText(const ByteString& file_name) {
  return Join({kConversionOpen, file_name, kConversionMiddle, file_name, kConversionClose});
}

ByteString ListerText(const ByteString& file_name) {
  return Join({kListerOpen, file_name, kListerClose});
}

ByteString ProgressText(std::uint64_t done, std::optional<std::uint64_t> size) {
  // A source that grew while it was read has no size to measure against.
  if (!size || done > *size) return Join({GroupedNumber(done), kBytesUnit});
  // Rounded down: 100 % only once every byte is done. Sizes too large to be
  // multiplied by 100 are divided first instead.
  std::uint64_t percent = 100;
  if (done < *size) {
    percent = *size <= UINT64_MAX / 100 ? done * 100 / *size : done / (*size / 100);
    percent = std::min<std::uint64_t>(percent, 99);
  }
  return Join({std::to_string(percent), "%  ", GroupedNumber(done), " / ", GroupedNumber(*size),
               kBytesUnit});
}

ByteString TotalsText(std::uint64_t source_bytes, std::uint64_t encoded_bytes) {
  return Join({GroupedNumber(source_bytes), kBytesUnit, kTotalsArrow, GroupedNumber(encoded_bytes),
               kBytesUnit});
}

std::optional<ByteString> RoundTripWarning(RoundTrip round_trip, std::uint64_t source_bytes,
                                           std::optional<std::uint64_t> size) {
  switch (round_trip) {
    case RoundTrip::kExact:
      return std::nullopt;
    case RoundTrip::kCut:
      // The byte 26 that ended the data is among the bytes left out, so a
      // file that still has its size has at least one more byte.
      if (size && *size > source_bytes) {
        return Join({kLeftOutOpen, GroupedNumber(*size - source_bytes), kLeftOutClose});
      }
      break;
    case RoundTrip::kDiffers:
      break;
  }
  return ByteString(kNotExactText);
}

}  // namespace fhk

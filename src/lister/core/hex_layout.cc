/*
 * Works out the hex view's row geometry from the window's width and the largest offset, squeezes
 * runs of equal rows, and sorts bytes into classes. Only HexSqueeze keeps state from call to call.
 */
#include "lister/core/hex_layout.h"

#include <algorithm>

namespace fhk {

int HexOffsetDigits(std::uint64_t largest) {
  // Stopping at 16 digits keeps the shift at 60 or less; a shift by 64 is undefined.
  int digits = 8;
  while (digits < 16 && (largest >> (4 * digits)) != 0) ++digits;
  return digits;
}

HexLayout ChooseHexLayout(int columns, std::uint64_t largest) {
  const int digits = HexOffsetDigits(largest);
  for (int bytes : {32, 24}) {
    const HexLayout layout{digits, bytes};
    if (layout.width() <= columns) return layout;
  }
  return {digits, 16};
}

HexRowShow HexSqueeze::Next(std::span<const std::uint8_t> row) {
  // has_previous_ is tested first because Restart leaves the old bytes and starred_ in place; the
  // kRow path then replaces both.
  const bool repeat =
      has_previous_ && std::equal(row.begin(), row.end(), previous_.begin(), previous_.end());
  if (repeat) {
    if (starred_) return HexRowShow::kHidden;
    starred_ = true;
    return HexRowShow::kStar;
  }
  previous_.assign(row.begin(), row.end());
  has_previous_ = true;
  starred_ = false;
  return HexRowShow::kRow;
}

ByteClass ClassOfByte(std::uint8_t byte) {
  if (byte == 0) return ByteClass::kNul;
  if (byte < 0x20 || byte == 0x7F) return ByteClass::kControl;
  if (byte < 0x80) return ByteClass::kPrintable;
  return ByteClass::kHigh;
}

}  // namespace fhk

// HexDigit: the digit 0-9 or A-F of the low four bits of `value`, for every
// place that shows bytes or offsets in hex. Async-signal-safe: the fatal
// report uses it.
#ifndef FHK_COMMON_HEX_DIGIT_H_
#define FHK_COMMON_HEX_DIGIT_H_

namespace fhk {

constexpr char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

}  // namespace fhk

#endif  // FHK_COMMON_HEX_DIGIT_H_

// Bytes as lower-case hex, for the scenario tests and their stand-in lister.
#ifndef FHK_TESTS_E2E_HEX_H_
#define FHK_TESTS_E2E_HEX_H_

#include <string>
#include <string_view>

namespace fhk::e2e {

inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_HEX_H_

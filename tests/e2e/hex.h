// Bytes as hex, for the scenario tests and their stand-in lister.
#ifndef FHK_TESTS_E2E_HEX_H_
#define FHK_TESTS_E2E_HEX_H_

#include <string>
#include <string_view>

#include "common/hex_digit.h"

namespace fhk::e2e {

inline std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    out += HexDigit(b >> 4);
    out += HexDigit(b);
  }
  return out;
}

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_HEX_H_

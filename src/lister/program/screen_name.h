// A name from the system (a command-line argument) as code page 852 bytes
// for the screen: decoded from UTF-8, or from a single-byte charset through
// the table of its upper half; whatever the code page lacks, and any byte
// that does not decode, becomes '?'.
#ifndef FHK_LISTER_PROGRAM_SCREEN_NAME_H_
#define FHK_LISTER_PROGRAM_SCREEN_NAME_H_

#include <array>
#include <string>
#include <string_view>

namespace fhk {

std::string SystemNameToCp852(std::string_view name, bool utf8,
                              const std::array<char32_t, 128>& upper_half);

}  // namespace fhk

#endif  // FHK_LISTER_PROGRAM_SCREEN_NAME_H_

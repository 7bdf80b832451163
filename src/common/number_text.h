// Numbers as the program's screens write them.
//
// GroupedNumber puts a space between groups of three digits, as Hungarian
// texts do: 1073741824 is "1 073 741 824". Pure; never fails.
#ifndef FHK_COMMON_NUMBER_TEXT_H_
#define FHK_COMMON_NUMBER_TEXT_H_

#include <cstdint>
#include <string>

namespace fhk {

std::string GroupedNumber(std::uint64_t n);

}  // namespace fhk

#endif  // FHK_COMMON_NUMBER_TEXT_H_

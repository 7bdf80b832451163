// Go-to: the place the user typed at the viewer's go-to prompt.
//
// A number is a place in the view's own unit (a row of the text view,
// counted from 1; a byte offset in the hex view; a record in the records
// view); `N%` is a percent of the data; `Nb` a byte offset in decimal and
// `0xHEX` one in hex, in any view. Spaces may group digits ("1 234 567", as
// the status line writes numbers). A number too large for 64 bits counts as
// the largest; a place past the end is the caller's to clamp. Pure.
#ifndef FHK_LISTER_CORE_GO_TO_H_
#define FHK_LISTER_CORE_GO_TO_H_

#include <cstdint>
#include <string_view>

namespace fhk {

enum class GoToKind : std::uint8_t { kPlace, kPercent, kByte };
enum class GoToProblem : std::uint8_t {
  kNone,
  kEmpty,  // nothing typed: the prompt was left, nothing moves
  kBad,    // not one of the forms above
};

struct GoToRequest {
  GoToProblem problem = GoToProblem::kNone;
  GoToKind kind = GoToKind::kPlace;
  std::uint64_t value = 0;
};
GoToRequest ParseGoTo(std::string_view typed);
// The text that names a problem (code page 852); empty for kEmpty, which
// needs no word.
std::string_view GoToProblemText(GoToProblem problem);

// The offset `percent` of the way into `size` bytes (100 and more: the end),
// without overflow for any size.
std::uint64_t PercentOffset(std::uint64_t size, std::uint64_t percent);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_GO_TO_H_

// TypedNumber: the digits typed before a key that takes them (g, G, Home,
// End: a place; %: a percent). Backspace takes the last one back, Esc the
// whole number; the key after the number takes it, whatever that key does.
#ifndef FHK_LISTER_VIEWER_TYPED_NUMBER_H_
#define FHK_LISTER_VIEWER_TYPED_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_reader.h"
#include "lister/viewer/lister_keys.h"

namespace fhk {

class TypedNumber {
 public:
  // Gathers a digit, or edits the number gathered; false for other keys.
  bool OnKey(KeyCode key, ListerKey action);
  // The number, taken (the largest for more digits than 64 bits hold).
  std::optional<std::uint64_t> Take();
  void Clear() { digits_.clear(); }
  bool empty() const { return digits_.empty(); }
  std::string_view digits() const { return digits_; }

 private:
  std::string digits_;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWER_TYPED_NUMBER_H_

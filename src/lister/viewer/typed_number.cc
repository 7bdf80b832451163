#include "lister/viewer/typed_number.h"

#include <utility>

#include "console/pc_keyboard.h"
#include "lister/core/go_to.h"

namespace fhk {
namespace {

// A number keeps this many digits (more than 64 bits hold; a larger one
// counts as the largest).
constexpr std::size_t kMaxNumberDigits = 24;

}  // namespace

bool TypedNumber::OnKey(KeyCode key, ListerKey action) {
  if (action == ListerKey::kDigit) {
    if (digits_.size() < kMaxNumberDigits) digits_.push_back(static_cast<char>(key.code));
    return true;
  }
  if (digits_.empty() || key.extended) return false;
  // Backspace takes the last digit back, Esc the whole number (and does not
  // end the lister).
  if (key.code == control::kBackspace) {
    digits_.pop_back();
    return true;
  }
  if (key.code == control::kEsc) {
    digits_.clear();
    return true;
  }
  return false;
}

std::optional<std::uint64_t> TypedNumber::Take() {
  if (digits_.empty()) return std::nullopt;
  return ParseGoTo(std::exchange(digits_, {})).value;
}

}  // namespace fhk

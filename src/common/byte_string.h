// ByteString: the program's text type, at most 255 bytes of code page 852.
//
// Every text of the program is a ByteString. Building one from longer input,
// or joining several, keeps the first 255 bytes of the full result and drops
// the rest; nothing here ever fails or allocates. Bytes are never converted.
#ifndef FHK_COMMON_BYTE_STRING_H_
#define FHK_COMMON_BYTE_STRING_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace fhk {

class ByteString {
 public:
  static constexpr std::size_t kMaxLength = 255;

  constexpr ByteString() = default;
  // Keeps the first kMaxLength bytes of `bytes`.
  constexpr ByteString(std::string_view bytes) { Append(bytes); }  // NOLINT: implicit on purpose
  constexpr ByteString(const char* bytes) : ByteString(std::string_view(bytes)) {}  // NOLINT

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr const char* data() const { return bytes_.data(); }
  constexpr std::uint8_t operator[](std::size_t i) const {
    return static_cast<std::uint8_t>(bytes_[i]);
  }
  constexpr std::string_view view() const { return {bytes_.data(), length_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

  // Appends as much of `bytes` as fits; the rest is dropped.
  constexpr ByteString& Append(std::string_view bytes) {
    std::size_t room = kMaxLength - length_;
    std::size_t n = bytes.size() < room ? bytes.size() : room;
    for (std::size_t i = 0; i < n; ++i) bytes_[length_ + i] = bytes[i];
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }

  friend constexpr bool operator==(const ByteString& a, const ByteString& b) {
    return a.view() == b.view();
  }

 private:
  std::array<char, kMaxLength> bytes_{};
  std::uint8_t length_ = 0;  // bytes_[0, length_) is the text
};

// The pieces one after another, cut at 255 bytes.
constexpr ByteString Join(std::initializer_list<std::string_view> pieces) {
  ByteString result;
  for (std::string_view piece : pieces) result.Append(piece);
  return result;
}

}  // namespace fhk

#endif  // FHK_COMMON_BYTE_STRING_H_

// StringOutput: a DecodedOutput that collects the decoded data in a string,
// for tests and fuzz targets. Its buffer is as small as asked (a few bytes
// by default), so that stretches and runs keep crossing its end.
#ifndef FHK_ENCODING_STRING_OUTPUT_H_
#define FHK_ENCODING_STRING_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoding/decoder.h"

namespace fhk {

class StringOutput final : public DecodedOutput {
 public:
  explicit StringOutput(std::size_t buffer_size = 7) : buffer_(buffer_size) {
    SetBuffer(buffer_.data(), buffer_.size());
  }

  // Everything put so far.
  const std::string& data() {
    Flush();
    return data_;
  }

 private:
  void Drain() override {
    data_.append(reinterpret_cast<const char*>(filled()), filled_size());
    SetBuffer(buffer_.data(), buffer_.size());
  }

  std::vector<std::uint8_t> buffer_;
  std::string data_;
};

}  // namespace fhk

#endif  // FHK_ENCODING_STRING_OUTPUT_H_

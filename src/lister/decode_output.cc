#include "lister/decode_output.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "encoding/decoder.h"

namespace fhk {
namespace {

// Gathers decoded bytes and writes them out whenever the buffer is full;
// after a failed write it takes nothing more.
class BufferedOutput : public DecodedSink {
 public:
  explicit BufferedOutput(const WriteFunction& write) : write_(write), buffer_(kDecodeOutputBuffer) {}

  void Literals(const std::uint8_t* bytes, std::size_t count) override {
    while (count > 0 && !error_) {
      if (used_ == buffer_.size()) Flush();
      const std::size_t chunk = std::min(count, buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, bytes, chunk);
      used_ += chunk;
      bytes += chunk;
      count -= chunk;
    }
  }

  void Run(std::uint8_t byte, std::size_t count) override {
    if (buffer_.size() - used_ < count) Flush();
    if (error_) return;
    std::memset(buffer_.data() + used_, byte, count);
    used_ += count;
  }

  void Flush() {
    if (used_ > 0 && !error_) write_(buffer_.data(), used_, error_);
    used_ = 0;
  }

  const ListerError& error() const { return error_; }

 private:
  const WriteFunction& write_;
  std::vector<std::uint8_t> buffer_;  // buffer_[0, used_) waits to be written
  std::size_t used_ = 0;
  ListerError error_;
};

}  // namespace

ListerError DecodeAll(const ReadFunction& read, const WriteFunction& write) {
  std::vector<std::uint8_t> input(kDecodeInputBuffer);
  Decoder decoder;
  BufferedOutput output(write);
  for (;;) {
    ListerError error;
    const long n = read(input.data(), input.size(), error);
    if (n < 0) return error;
    if (n == 0) break;
    // A wrong first byte: the rest is not read.
    if (!decoder.Feed(input.data(), static_cast<std::size_t>(n), output)) break;
    if (output.error()) return output.error();
  }
  if (FhkError format = decoder.Finish(output); format != FhkError::kNone) {
    return {ProblemOf(format), 0, {}};
  }
  output.Flush();
  return output.error();
}

}  // namespace fhk

#include "lister/file/decode_output.h"

#include <memory>

#include "encoding/decoder.h"

namespace fhk {
namespace {

// Left as the system gives it: zeroing half a megabyte cost a tenth of the
// time of decoding a small file.
std::unique_ptr<std::uint8_t[]> NewBuffer(std::size_t size) {
  return std::make_unique_for_overwrite<std::uint8_t[]>(size);
}

// Writes the buffer each time it fills. After a failed write it only makes
// room again; the caller stops at its next look at error().
class WritingOutput final : public DecodedOutput {
 public:
  WritingOutput(const WriteFunction& write, OutputKind kind)
      : write_(write), buffer_(NewBuffer(kDecodeOutputBuffer)) {
    SetBuffer(buffer_.get(), kDecodeOutputBuffer);
    if (kind == OutputKind::kPipe) PutStretchesFrom(kDirectStretch);
  }

  // Writes what is left; the first failure.
  const ListerError& Finish() {
    Flush();
    return error_;
  }

  const ListerError& error() const { return error_; }

 private:
  void Drain() override {
    Write(filled(), filled_size());
    SetBuffer(buffer_.get(), kDecodeOutputBuffer);
  }
  void PutStretch(const std::uint8_t* bytes, std::size_t count) override { Write(bytes, count); }

  void Write(const std::uint8_t* bytes, std::size_t count) {
    if (error_) return;
    if (write_(bytes, count, error_)) {
      written_ += count;
    } else {
      error_.written += written_;  // what went out before, with the write's own part
    }
  }

  const WriteFunction& write_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t written_ = 0;
  ListerError error_;
};

}  // namespace

ListerError DecodeAll(const ReadFunction& read, const WriteFunction& write, OutputKind kind) {
  std::unique_ptr<std::uint8_t[]> input = NewBuffer(kDecodeInputBuffer);
  Decoder decoder;
  WritingOutput output(write, kind);
  for (;;) {
    ListerError error;
    const long n = read(input.get(), kDecodeInputBuffer, error);
    if (n < 0) {
      (void)output.Finish();  // what came before the failure still goes out
      return error;
    }
    if (n == 0) break;
    // A wrong first byte: the rest is not read.
    if (!decoder.Feed(input.get(), static_cast<std::size_t>(n), output)) break;
    if (output.error()) return output.error();
  }
  if (FhkError format = decoder.Finish(output); format != FhkError::kNone) {
    return {ProblemOf(format), 0, {}};
  }
  return output.Finish();
}

}  // namespace fhk

// fhk_encode SRC DST: encodes SRC into DST the way the program does, through
// its own OpenSource, CreateTarget and EncodeFile, with the progress meter
// the program runs (its clock and its texts; nothing is shown) and nothing
// else around them. Ends with status 0, or with the run-time error code (and
// the program's fatal report) on failure. For benchmarks and checks by hand.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/byte_string.h"
#include "common/process.h"
#include "common/run_time_error.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "fhk/encode_progress.h"
#include "files/error_codes.h"
#include "files/file_handle.h"

namespace {

// ProgressScreen without the console: the same work per report.
class SilentProgress final : public fhk::EncodeObserver {
 public:
  explicit SilentProgress(std::optional<std::uint64_t> size)
      : meter_(size), start_(std::chrono::steady_clock::now()) {}
  void Progress(std::uint64_t source_bytes, std::uint64_t) override {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
    if (meter_.Update(elapsed, source_bytes)) ++updates_;
  }
  void Finished(std::uint64_t source_bytes, std::uint64_t encoded_bytes, fhk::RoundTrip) override {
    if (meter_.Finish(source_bytes, encoded_bytes)) ++updates_;
  }

 private:
  fhk::ProgressMeter meter_;
  std::chrono::steady_clock::time_point start_;
  int updates_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fhk_encode SRC DST\n");
    return 2;
  }
  // The program's start-up: the fault handler, the charset for names, and
  // failed writes that come back as errors (101).
  fhk::StartProcess("fhk_encode");
  // A name is at most 255 bytes; a longer one is refused, never cut short.
  for (int i = 1; i <= 2; ++i) {
    if (std::strlen(argv[i]) > fhk::ByteString::kMaxLength) fhk::EndProcess(fhk::kInvalidName);
  }
  fhk::FileStream source, target;
  if (!fhk::OpenSource(source, fhk::ByteString(argv[1]))) {
    // OpenSource discards the code (the program asks again); ask the handle
    // layer once more for the code to end with.
    fhk::FileHandle handle;
    const std::uint16_t code = fhk::OpenFileHandle(argv[1], fhk::OpenMode::kSource, handle).code;
    fhk::EndProcess(code != 0 ? code : fhk::kFileNotFound);
  }
  fhk::CreateTarget(target, fhk::ByteString(argv[2]));
  SilentProgress progress(fhk::SourceSize(source));
  fhk::EncodeFile(source, target, progress);
  fhk::EndProcess(0);
}

// The progress of a long encode, on the line below the after screen's text.
//
// ProgressMeter is the pure part: told the time since the encode began and
// the bytes done, it says what to show: nothing in the first second (a short
// encode shows exactly the screens it always did), then a few updates a
// second, and the totals in place of the progress once any was shown.
// ProgressScreen hears the encoder (EncodeObserver) and writes what the
// meter says through the console, one update per line shown, and at the end
// a warning on the line below when the .fhk file will not give the source
// back; it also lets an interrupt key typed during the encode end the
// program at once.
#ifndef FHK_FHK_ENCODE_PROGRESS_H_
#define FHK_FHK_ENCODE_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <optional>

#include "common/byte_string.h"
#include "encoding/encoder.h"

namespace fhk {

class ProgressMeter {
 public:
  static constexpr std::chrono::milliseconds kQuietTime{1000};
  static constexpr std::chrono::milliseconds kUpdateInterval{250};

  // `size`: the source's size where it is known.
  explicit ProgressMeter(std::optional<std::uint64_t> size) : size_(size) {}

  // The line to show `elapsed` into the encode with `done` source bytes
  // taken, or nothing when no update is due.
  std::optional<ByteString> Update(std::chrono::milliseconds elapsed, std::uint64_t done);
  // The totals to show once the encode is done; nothing when no progress
  // was shown.
  std::optional<ByteString> Finish(std::uint64_t source_bytes, std::uint64_t encoded_bytes) const;

 private:
  std::optional<std::uint64_t> size_;
  std::optional<std::chrono::milliseconds> last_shown_;
};

class ProgressScreen final : public EncodeObserver {
 public:
  // The encode's clock starts here; the after screen's text must be showing
  // with the cursor at the start of the line below it.
  explicit ProgressScreen(std::optional<std::uint64_t> source_size);

  void Progress(std::uint64_t source_bytes, std::uint64_t encoded_bytes) override;
  void Finished(std::uint64_t source_bytes, std::uint64_t encoded_bytes,
                RoundTrip round_trip) override;

 private:
  void Show(const ByteString& line);

  // How often the console's input is looked at for Ctrl+C.
  static constexpr std::chrono::milliseconds kInterruptCheckInterval{50};

  std::optional<std::uint64_t> source_size_;
  ProgressMeter meter_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds last_interrupt_check_{0};
  std::size_t shown_length_ = 0;  // the longest line shown, to be covered
};

}  // namespace fhk

#endif  // FHK_FHK_ENCODE_PROGRESS_H_

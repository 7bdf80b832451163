#include "fhk/encode_progress.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "fhk/texts.h"

namespace fhk {

std::optional<ByteString> ProgressMeter::Update(std::chrono::milliseconds elapsed,
                                                std::uint64_t done) {
  if (elapsed <= kQuietTime) return std::nullopt;
  if (last_shown_ && elapsed - *last_shown_ < kUpdateInterval) return std::nullopt;
  last_shown_ = elapsed;
  return ProgressText(done, size_);
}

std::optional<ByteString> ProgressMeter::Finish(std::uint64_t source_bytes,
                                                std::uint64_t encoded_bytes) const {
  if (!last_shown_) return std::nullopt;
  return TotalsText(source_bytes, encoded_bytes);
}

ProgressScreen::ProgressScreen(std::optional<std::uint64_t> source_size)
    : source_size_(source_size), meter_(source_size), start_(std::chrono::steady_clock::now()) {}

void ProgressScreen::Progress(std::uint64_t source_bytes, std::uint64_t /*encoded_bytes*/) {
  // A read of the monotonic clock, without a system call on the platforms
  // that map it into the process; once per kProgressStep bytes.
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  if (elapsed - last_interrupt_check_ >= kInterruptCheckInterval) {
    last_interrupt_check_ = elapsed;
    CheckForInterrupt();
  }
  if (std::optional<ByteString> line = meter_.Update(elapsed, source_bytes)) Show(*line);
}

void ProgressScreen::Finished(std::uint64_t source_bytes, std::uint64_t encoded_bytes,
                              RoundTrip round_trip) {
  const bool totals_shown = [&] {
    std::optional<ByteString> line = meter_.Finish(source_bytes, encoded_bytes);
    if (line) Show(*line);
    return line.has_value();
  }();
  std::optional<ByteString> warning = RoundTripWarning(round_trip, source_bytes, source_size_);
  if (!warning || !ConsoleShowsOutput()) return;
  // Below the totals, or on the row below the text where none showed; the
  // cursor goes on to the next line's start, as after any line.
  if (totals_shown) WriteText("\n", 0);
  WriteLine(warning->view(), 0);
}

void ProgressScreen::Show(const ByteString& line) {
  if (!ConsoleShowsOutput()) return;
  // From the line's start, over whatever a longer earlier line left, and
  // back to the line's start, where the after screen left the cursor. The
  // line stays short of the window's right edge, so the cursor never wraps.
  std::string text = "\r";
  text += line.view();
  shown_length_ = std::max(shown_length_, line.size());
  text.append(shown_length_ - line.size(), ' ');
  text += '\r';
  WriteText(text, 0);
}

}  // namespace fhk

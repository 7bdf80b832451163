#include "lister/decode_output.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "encoding/decoder.h"

namespace fhk {
namespace {

// Fills output buffers and writes each one whole. Once a first buffer is
// full, the writing moves to a thread of its own, so that the system's copy
// of one buffer into the output overlaps the decoding of the next: each
// costs about as much as the other. A small output is written at the end on
// the caller's thread, with no thread at all.
//
// After the first failed write the later buffers are only taken back, not
// written; the caller stops at its next look at error().
class WritingOutput final : public DecodedOutput {
 public:
  explicit WritingOutput(const WriteFunction& write) : write_(write) {
    for (auto& buffer : buffers_) {
      buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kDecodeOutputBuffer);
      free_.push_back(buffer.get());
    }
    TakeFreeBuffer();
  }

  ~WritingOutput() override { StopWriter(); }

  // Writes what is left and waits for every write; the first failure.
  ListerError Finish() {
    finishing_ = true;
    Flush();
    StopWriter();
    return error_;
  }

  ListerError error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  struct Full {
    std::uint8_t* buffer;
    std::size_t size;
  };

  void Drain() override {
    auto* buffer = const_cast<std::uint8_t*>(filled());
    const Full full{buffer, filled_size()};
    if (!writer_.joinable() && !writer_failed_to_start_ && !finishing_) {
      try {
        writer_ = std::thread([this] { WriterLoop(); });
      } catch (const std::system_error&) {
        writer_failed_to_start_ = true;  // no thread to be had: written here
      }
    }
    if (!writer_.joinable()) {
      Write(full);
      SetBuffer(buffer, kDecodeOutputBuffer);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      full_.push_back(full);
    }
    changed_.notify_all();
    TakeFreeBuffer();
  }

  // Waits for a buffer the writer is done with.
  void TakeFreeBuffer() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    std::uint8_t* buffer = free_.front();
    free_.pop_front();
    SetBuffer(buffer, kDecodeOutputBuffer);
  }

  void WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !full_.empty() || stopping_; });
      if (full_.empty()) return;
      const Full full = full_.front();
      full_.pop_front();
      lock.unlock();
      Write(full);
      lock.lock();
      free_.push_back(full.buffer);
      changed_.notify_all();
    }
  }

  // Writes unless a write has failed; the failure is kept under the lock.
  void Write(const Full& full) {
    {
      std::lock_guard lock(mutex_);
      if (error_) return;
    }
    ListerError error;
    if (write_(full.buffer, full.size, error)) return;
    std::lock_guard lock(mutex_);
    error_ = error;
  }

  void StopWriter() {
    if (!writer_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }

  const WriteFunction& write_;
  // Enough that neither side waits for the other over a hiccup of the
  // scheduler on a busy machine.
  std::unique_ptr<std::uint8_t[]> buffers_[8];
  bool finishing_ = false;
  bool writer_failed_to_start_ = false;
  std::thread writer_;

  // Shared with the writer.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Full> full_;            // to be written, in order
  std::deque<std::uint8_t*> free_;  // to be filled
  bool stopping_ = false;
  ListerError error_;
};

}  // namespace

ListerError DecodeAll(const ReadFunction& read, const WriteFunction& write) {
  std::vector<std::uint8_t> input(kDecodeInputBuffer);
  Decoder decoder;
  WritingOutput output(write);
  for (;;) {
    ListerError error;
    const long n = read(input.data(), input.size(), error);
    if (n < 0) {
      (void)output.Finish();  // what came before the failure still goes out
      return error;
    }
    if (n == 0) break;
    // A wrong first byte: the rest is not read.
    if (!decoder.Feed(input.data(), static_cast<std::size_t>(n), output)) break;
    if (ListerError failed = output.error()) return failed;
  }
  if (FhkError format = decoder.Finish(output); format != FhkError::kNone) {
    return {ProblemOf(format), 0, {}};
  }
  return output.Finish();
}

}  // namespace fhk

// libFuzzer target: EncodeFile and its streams over the fake handle layer,
// against the format's model (the .fhk bytes, byte for byte) and against the
// byte-at-a-time loop (the system calls, in their order); what its observer
// hears only grows, never passes the data, and ends with the true totals and
// the verdict that decoding the file bears out (exact exactly when the file
// decodes to the source, cut exactly when a later byte 26 ended the data).
//
// Input: byte 0 picks how the rest becomes the source (as it is, or as
// pairs of a byte and a count that make long runs cheaply), byte 1 the most
// a read returns (1 to 256). Any difference aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/io_status.h"
#include "encoding/decoder.h"
#include "encoding/encoder.h"
#include "encoding/file_stream.h"
#include "encoding/string_output.h"
#include "encoding/test_byte_loop.h"
#include "encoding/test_sources.h"
#include "files/file_handle_fake.h"

namespace {

struct Encoded {
  std::string bytes;
  std::string log;
};

struct Observer final : fhk::EncodeObserver {
  std::uint64_t taken = 0, put = 0;
  bool finished = false;
  fhk::RoundTrip round_trip = fhk::RoundTrip::kExact;
  void Progress(std::uint64_t source_bytes, std::uint64_t encoded_bytes) override {
    if (finished || source_bytes < taken || encoded_bytes < put) std::abort();
    taken = source_bytes;
    put = encoded_bytes;
  }
  void Finished(std::uint64_t source_bytes, std::uint64_t encoded_bytes,
                fhk::RoundTrip verdict) override {
    Progress(source_bytes, encoded_bytes);
    finished = true;
    round_trip = verdict;
  }
};
Observer g_observer;

void EncodeObserved(fhk::FileStream& source, fhk::FileStream& target) {
  g_observer = Observer();
  fhk::EncodeFile(source, target, g_observer);
}

Encoded Encode(const std::string& source, std::size_t read_chunk,
               void (*encode)(fhk::FileStream&, fhk::FileStream&)) {
  fhk::FakeFileSystem& fake = fhk::FakeFiles();
  fake.Reset();
  fake.files["s"] = source;
  fake.read_chunk = read_chunk;
  fhk::FileStream in, out;
  if (!fhk::OpenSource(in, "s")) std::abort();
  fhk::CreateTarget(out, "s.fhk");
  encode(in, out);
  if (in.state != fhk::StreamState::kClosed || out.state != fhk::StreamState::kClosed ||
      fhk::IoStatus != 0) {
    std::abort();
  }
  return {fake.files["s.fhk"], fake.Log()};
}

std::string Decoded(const std::string& fhk) {
  fhk::Decoder decoder;
  fhk::StringOutput out(4096);
  decoder.Feed(reinterpret_cast<const std::uint8_t*>(fhk.data()), fhk.size(), out);
  if (decoder.Finish(out) != fhk::FhkError::kNone) std::abort();
  return out.data();
}

// Sources past this size find nothing new and only slow the fuzzer down.
constexpr std::size_t kMaxSource = 16384;

// Pairs (byte, count) give 1 to 256 copies of the byte; pairs of one byte in
// a row make the longer stretches (past 255 and 510, across the reads).
std::string RunsSource(const std::uint8_t* data, std::size_t size) {
  std::string source;
  for (std::size_t i = 0; i + 1 < size && source.size() < kMaxSource; i += 2) {
    source.append(1 + std::size_t{data[i + 1]}, static_cast<char>(data[i]));
  }
  return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool runs = data[0] & 1;
  const std::size_t read_chunk = std::size_t{data[1]} + 1;
  data += 2;
  size -= 2;
  const std::string source =
      runs ? RunsSource(data, size)
           : std::string(reinterpret_cast<const char*>(data), std::min(size, kMaxSource));

  const Encoded fast = Encode(source, read_chunk, EncodeObserved);
  if (fast.bytes != fhk::ModelEncoding(source)) std::abort();
  // The bytes taken are the data's, but for an empty source's made-up 26.
  const std::uint64_t taken = source.empty() ? 0 : fhk::DataOf(source).size();
  if (!g_observer.finished || g_observer.taken != taken || g_observer.put != fast.bytes.size()) {
    std::abort();
  }
  const bool cut = source.find('\x1A', 1) != std::string::npos;
  if ((g_observer.round_trip == fhk::RoundTrip::kExact) != (Decoded(fast.bytes) == source) ||
      (g_observer.round_trip == fhk::RoundTrip::kCut) != cut) {
    std::abort();
  }
  const Encoded plain = Encode(source, read_chunk, fhk::EncodeByteAtATime);
  if (fast.log != plain.log) std::abort();
  return 0;
}

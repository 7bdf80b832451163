#include "lister/decode_output.h"

#include <array>
#include <cstring>
#include <vector>

#include "encoding/decoder.h"
#include "encoding/fhk_format.h"

namespace fhk {
namespace {

// Pieces at least this long are written from where they are; shorter ones
// are cheaper to copy next to their neighbours than to write one by one.
constexpr std::size_t kDirectPiece = 512;

// Every run a record can hold: row b is 256 bytes b.
const std::array<std::uint8_t, 256 * 256>& RunTable() {
  static const std::array<std::uint8_t, 256 * 256> table = [] {
    std::array<std::uint8_t, 256 * 256> t{};
    for (std::size_t b = 0; b < 256; ++b) std::memset(t.data() + 256 * b, static_cast<int>(b), 256);
    return t;
  }();
  return table;
}
static_assert(MaxRunLength < 256, "a run fits a row of the run table");

class GatheringOutput : public DecodedSink {
 public:
  explicit GatheringOutput(const WriteFunction& write) : write_(write), staging_(kStagingBuffer) {
    pieces_.reserve(kMaxOutputPieces);
  }

  // The buffer the next Feed decodes: its bytes may be written from where
  // they are until the next Flush().
  void SetInput(const std::uint8_t* begin, std::size_t size) {
    input_begin_ = begin;
    input_end_ = begin + size;
  }

  void Literals(const std::uint8_t* bytes, std::size_t count) override {
    // The decoder's few held-back bytes live elsewhere, only for the call.
    if (count >= kDirectPiece && bytes >= input_begin_ && bytes + count <= input_end_) {
      AddPiece(bytes, count);
    } else {
      Stage(bytes, count);
    }
  }

  void Run(std::uint8_t byte, std::size_t count) override {
    // A run is at most 255 bytes: copied next to its neighbours, measured
    // cheaper than a piece of its own for every length it can have.
    Stage(RunTable().data() + 256 * std::size_t{byte}, count);
  }

  void Flush() {
    if (!pieces_.empty() && !error_) write_(pieces_.data(), pieces_.size(), error_);
    pieces_.clear();
    staged_ = 0;
  }

  const ListerError& error() const { return error_; }

 private:
  void AddPiece(const std::uint8_t* data, std::size_t size) {
    if (pieces_.size() == kMaxOutputPieces) Flush();
    pieces_.push_back({data, size});
  }

  void Stage(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
      if (staged_ == staging_.size()) Flush();
      const std::size_t chunk = std::min(count, staging_.size() - staged_);
      std::uint8_t* at = staging_.data() + staged_;
      std::memcpy(at, bytes, chunk);
      // Joined to the piece before when that one ends right here.
      if (!pieces_.empty() && pieces_.back().data + pieces_.back().size == at) {
        pieces_.back().size += chunk;
      } else {
        AddPiece(at, chunk);
      }
      staged_ += chunk;
      bytes += chunk;
      count -= chunk;
    }
  }

  const WriteFunction& write_;
  std::vector<OutputPiece> pieces_;
  std::vector<std::uint8_t> staging_;  // staging_[0, staged_) is in pieces_
  std::size_t staged_ = 0;
  const std::uint8_t* input_begin_ = nullptr;
  const std::uint8_t* input_end_ = nullptr;
  ListerError error_;
};

}  // namespace

ListerError DecodeAll(const ReadFunction& read, const WriteFunction& write) {
  std::vector<std::uint8_t> input(kDecodeInputBuffer);
  Decoder decoder;
  GatheringOutput output(write);
  for (;;) {
    ListerError error;
    const long n = read(input.data(), input.size(), error);
    if (n < 0) return error;
    if (n == 0) break;
    output.SetInput(input.data(), static_cast<std::size_t>(n));
    // A wrong first byte: the rest is not read.
    const bool fhk = decoder.Feed(input.data(), static_cast<std::size_t>(n), output);
    // The input buffer is read into again next: what points into it goes now.
    output.Flush();
    if (!fhk) break;
    if (output.error()) return output.error();
  }
  output.SetInput(nullptr, 0);
  if (FhkError format = decoder.Finish(output); format != FhkError::kNone) {
    return {ProblemOf(format), 0, {}};
  }
  output.Flush();
  return output.error();
}

}  // namespace fhk

#include "encoding/decoder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "encoding/fhk_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// A 32-byte step where the processor has AVX2, chosen when the program runs
// (the build itself assumes no more than x86-64's SSE2).
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FHK_DECODER_AVX2 1
#endif

namespace fhk {
namespace {

static_assert(RunMarker == 0, "the scans below look for zero bytes");
static_assert(MinEncodedRun == 4, "kCountBits tests for bytes of 4 and up");

// Eight bytes as one word (any alignment), the first byte lowest.
std::uint64_t Load8(const std::uint8_t* p) {
  // Compilers make this one load where the machine is little-endian.
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word |= std::uint64_t{p[i]} << (8 * i);
  return word;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;
// The bits that are set in a byte of MinEncodedRun or more.
constexpr std::uint64_t kCountBits = kOnes * static_cast<std::uint8_t>(~3u);

// The high bit of each byte of the word that is not 0, and no other bit.
// (Exact for every byte, unlike the usual test for the first zero: the
// sum cannot carry into the next byte.)
std::uint64_t NonZeroBytes(std::uint64_t word) {
  return (((word & kLows) + kLows) | word) & kHighs;
}

// The places among word's eight bytes where a run record may begin: a 0
// whose next byte (in `next`, the word one byte further on) is a count.
// One bit per byte, its high bit.
std::uint64_t MarkersIn(std::uint64_t word, std::uint64_t next) {
  return ~NonZeroBytes(word) & NonZeroBytes(next & kCountBits) & kHighs;
}

// A 0 is the first byte of a run record when the byte after it is a count,
// of MinEncodedRun or more; a 0 followed by a smaller byte is a literal, and
// so is a 0 followed by 0 (the second may begin a record). So the steps below
// stop only at a 0 whose next byte is a count: data with literal zeros goes
// as fast as data without. Each step looks at kWidth bytes and the one after
// them, so it needs kWidth + 1 bytes of data; it returns a mask of the
// places among the kWidth where a record may begin, the first lowest.

// Sixteen bytes a step in plain words, for a processor without vectors.
struct WordStep {
  static constexpr int kWidth = 16;
  // One bit a byte, the first lowest, as a vector's byte mask gives it.
  static unsigned WordMarkers(const std::uint8_t* from) {
    const std::uint64_t high_bits = MarkersIn(Load8(from), Load8(from + 1));
    // Gathers bit 7 of each byte into the top byte (every partial product
    // lands on a bit of its own, so nothing carries), then moves it down.
    return static_cast<unsigned>(((high_bits >> 7) * 0x0102040810204080ull) >> 56);
  }
  static unsigned Markers(const std::uint8_t* from) {
    return WordMarkers(from) | WordMarkers(from + 8) << 8;
  }
  // Copies the sixteen bytes to `to` as well.
  static unsigned CopyMarkers(const std::uint8_t* from, std::uint8_t* to) {
    std::memcpy(to, from, 16);
    return Markers(from);
  }
};

#if defined(__SSE2__)
// Sixteen bytes a step with SSE2, which every x86-64 processor has.
struct SseStep {
  static constexpr int kWidth = 16;
  static unsigned MarkersAt(__m128i bytes, const std::uint8_t* from) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1));
    const __m128i counts = _mm_and_si128(next, _mm_set1_epi8(static_cast<char>(kCountBits)));
    const __m128i zero = _mm_setzero_si128();
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    const auto small = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(counts, zero)));
    return zeros & ~small;
  }
  static unsigned Markers(const std::uint8_t* from) {
    return MarkersAt(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), from);
  }
  static unsigned CopyMarkers(const std::uint8_t* from, std::uint8_t* to) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    return MarkersAt(bytes, from);
  }
};
using SixteenByteStep = SseStep;
#else
using SixteenByteStep = WordStep;
#endif

#if FHK_DECODER_AVX2
// Text-like data (short stretches of literals between run records) spends
// most of its time in the step: twice as wide, it took a fifth less time.
struct AvxStep {
  static constexpr int kWidth = 32;
  __attribute__((target("avx2"))) static unsigned MarkersAt(__m256i bytes,
                                                            const std::uint8_t* from) {
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1));
    const __m256i counts = _mm256_and_si256(next, _mm256_set1_epi8(static_cast<char>(kCountBits)));
    const __m256i zero = _mm256_setzero_si256();
    const auto zeros = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, zero)));
    const auto small = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(counts, zero)));
    return zeros & ~small;
  }
  __attribute__((target("avx2"))) static unsigned Markers(const std::uint8_t* from) {
    return MarkersAt(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), from);
  }
  __attribute__((target("avx2"))) static unsigned CopyMarkers(const std::uint8_t* from,
                                                              std::uint8_t* to) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), bytes);
    return MarkersAt(bytes, from);
  }
};
#endif

// The first place in [p, end) where a run record may begin: a 0 followed by
// a count, or a 0 that is the last byte given (what follows it decides).
// Every byte before it is a literal. `end` if there is none.
template <typename Step>
const std::uint8_t* FindMarker(const std::uint8_t* p, const std::uint8_t* end) {
  for (; end - p > Step::kWidth; p += Step::kWidth) {
    if (const unsigned markers = Step::Markers(p); markers != 0) {
      return p + std::countr_zero(markers);
    }
  }
  for (; p < end; ++p) {
    if (*p == RunMarker && (end - p == 1 || p[1] >= MinEncodedRun)) return p;
  }
  return end;
}

const std::uint8_t* NextMarker(const std::uint8_t* p, const std::uint8_t* end) {
  return FindMarker<SixteenByteStep>(p, end);
}

// Puts the data in[0, size) decodes to, a middle part of the body; returns
// how many bytes that took. The rest (at most three bytes, from a 0 on) needs
// the bytes after it.
template <typename Step>
std::size_t DecodeBody(const std::uint8_t* in, std::size_t size, DecodedOutput& out) {
  const std::uint8_t* const end = in + size;
  const std::uint8_t* p = in;
  for (;;) {
    p = out.PutUntilMarker<Step>(p, end);
    // All taken, or a 0 that the bytes after it settle: a run record needs
    // its count, its byte, and one more byte (its byte is not the file's
    // final byte).
    if (end - p <= 3) return static_cast<std::size_t>(p - in);
    out.PutRun(p[2], p[1]);
    p += 3;
  }
}

#if FHK_DECODER_AVX2
// The body's loop with its steps and everything it calls compiled for AVX2
// in one function (flatten), so that the steps are inlined into it.
__attribute__((target("avx2"), flatten)) std::size_t DecodeBodyWithAvx(const std::uint8_t* in,
                                                                       std::size_t size,
                                                                       DecodedOutput& out) {
  return DecodeBody<AvxStep>(in, size, out);
}
#endif

// The body's loop for `steps` on this processor.
std::size_t (*BodyDecoderFor(DecoderSteps steps))(const std::uint8_t*, std::size_t,
                                                  DecodedOutput&) {
#if FHK_DECODER_AVX2
  static const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  if (steps == DecoderSteps::kWidest && has_avx2) return DecodeBodyWithAvx;
#endif
  if (steps == DecoderSteps::kPlainWords) return DecodeBody<WordStep>;
  return DecodeBody<SixteenByteStep>;
}

// The length of the stretch of literals at in[0, size): bytes up to the
// first run record, and never the last byte given (it may be the final one).
std::size_t LiteralStretch(const std::uint8_t* in, std::size_t size, bool at_end) {
  const std::uint8_t* const end = in + size;
  const std::uint8_t* const limit = end - 1;  // in[0, limit) is body, whatever follows
  const std::uint8_t* p = in;
  for (;;) {
    const std::uint8_t* marker = NextMarker(p, end);
    if (marker >= limit) return size - 1;
    // A marker and a count: a run record when its byte is not the final one,
    // and the bytes to come decide when they are not known.
    if (end - marker > 3 || !at_end) return static_cast<std::size_t>(marker - in);
    p = marker + 1;  // the record would take the final byte: a literal 0
  }
}

}  // namespace

FhkItem NextItem(const std::uint8_t* in, std::size_t size, bool at_end) {
  assert(size > 0 || !at_end);
  FhkItem item;
  if (size == 0) return item;
  if (size == 1) {
    if (at_end) {
      item.kind = FhkItem::Kind::kFinal;
      item.size = 1;
      item.byte = in[0];
    }
    return item;
  }
  if (in[0] == RunMarker && in[1] >= MinEncodedRun && size >= 4) {
    item.kind = FhkItem::Kind::kRun;
    item.size = 3;
    item.count = in[1];
    item.byte = in[2];
    return item;
  }
  std::size_t n = LiteralStretch(in, size, at_end);
  if (n > 0) {
    item.kind = FhkItem::Kind::kLiterals;
    item.size = n;
  }
  return item;
}

// Most stretches of data between run records are short, and one pass that
// copies as it looks is fastest for them; a stretch that goes on past this
// many steps is long, and a search without stores followed by the library's
// copy, far wider than a step, wins.
constexpr int kFusedSteps = 8;

template <typename Step>
const std::uint8_t* DecodedOutput::PutUntilMarker(const std::uint8_t* p, const std::uint8_t* end) {
  // A step at a time, the marker and what follows it stored too (the next
  // bytes put overwrite them): the buffer needs room for a whole step, and
  // the data a byte more (the step looks at the byte after it). One pass
  // over the data, where finding the marker first and copying after would
  // be two.
  constexpr int kWidth = Step::kWidth;
  std::uint8_t* to = at_;
  std::uint8_t* const room_end = end_;  // a local: the stores below may alias members
  for (int steps = 0; steps < kFusedSteps && end - p > kWidth && room_end - to >= kWidth; ++steps) {
    if (const unsigned markers = Step::CopyMarkers(p, to); markers != 0) {
      const int taken = std::countr_zero(markers);
      at_ = to + taken;
      return p + taken;
    }
    p += kWidth;
    to += kWidth;
  }
  at_ = to;
  const std::uint8_t* marker = FindMarker<Step>(p, end);
  const auto count = static_cast<std::size_t>(marker - p);
  if (count >= stretch_from_) {
    Flush();
    PutStretch(p, count);
  } else {
    Put(p, count);
  }
  return marker;
}

void DecodedOutput::PutInPieces(const std::uint8_t* bytes, std::size_t count) {
  for (;;) {
    const std::size_t part = std::min(count, Room());
    std::memcpy(at_, bytes, part);
    at_ += part;
    bytes += part;
    count -= part;
    if (count == 0) return;
    Drain();
  }
}

void DecodedOutput::PutRunInPieces(std::uint8_t byte, std::size_t count) {
  for (;;) {
    const std::size_t part = std::min(count, Room());
    std::memset(at_, byte, part);
    at_ += part;
    count -= part;
    if (count == 0) return;
    Drain();
  }
}

Decoder::Decoder(DecoderSteps steps) : decode_body_(BodyDecoderFor(steps)) {}

bool Decoder::Feed(const std::uint8_t* in, std::size_t size, DecodedOutput& out) {
  if (error_ != FhkError::kNone) return false;
  if (size == 0) return true;
  if (fed_ == 0) {
    if (in[0] != RunMarker) {
      error_ = FhkError::kBadHeader;
      fed_ = size;
      return false;
    }
    ++in;
    --size;
    fed_ = 1;
  }
  if (fed_ == 1 && size == 1 && in[0] == EndOfDataByte) {
    // Perhaps the whole body of `00 1A` (see Finish): held until a byte
    // follows it or the file ends.
    held_[0] = in[0];
    held_size_ = 1;
    fed_ = 2;
    return true;
  }
  fed_ += size;
  if (held_size_ > 0) {
    // The held bytes and enough new ones to settle them: a 0 is settled once
    // the three bytes after it and one more are known.
    std::uint8_t joined[sizeof held_ + 4];
    const std::size_t take = std::min<std::size_t>(size, 4);
    std::memcpy(joined, held_, held_size_);
    std::memcpy(joined + held_size_, in, take);
    const std::size_t n = held_size_ + take;
    const std::size_t used = decode_body_(joined, n, out);
    if (used < held_size_) {
      // Still unsettled: too few new bytes came.
      assert(take == size && n - used <= sizeof held_);
      held_size_ = n - used;
      std::memmove(held_, joined + used, held_size_);
      return true;
    }
    in += used - held_size_;
    size -= used - held_size_;
    held_size_ = 0;
  }
  const std::size_t used = decode_body_(in, size, out);
  assert(size - used <= sizeof held_);
  held_size_ = size - used;
  std::memcpy(held_, in + used, held_size_);
  return true;
}

FhkError Decoder::Finish(DecodedOutput& out) {
  if (error_ != FhkError::kNone) return error_;
  if (fed_ == 0) return FhkError::kEmpty;
  if (fed_ == 1) return FhkError::kHeaderOnly;
  if (held_size_ == 1 && IsEmptySourceEncoding(fed_, held_[0])) {
    held_size_ = 0;
    return FhkError::kNone;
  }
  // At most three bytes, the last of them the final byte: too few for a run
  // record with a byte after it, so all of them are literals.
  out.Put(held_, held_size_);
  held_size_ = 0;
  return FhkError::kNone;
}

}  // namespace fhk

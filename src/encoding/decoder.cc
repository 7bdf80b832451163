#include "encoding/decoder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "encoding/fhk_format.h"

namespace fhk {
namespace {

// Eight bytes as one word (any alignment).
std::uint64_t Load8(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The bits that are set in a byte of MinEncodedRun or more.
constexpr std::uint64_t kCountBits = 0x0101010101010101ull * static_cast<std::uint8_t>(~3u);
static_assert(MinEncodedRun == 4, "kCountBits tests for bytes of 4 and up");

// The length of the stretch of literals at in[0, size): bytes up to the
// first run record, and never the last byte given (it may be the final one).
// Stops early at a 0 whose meaning the bytes given don't settle.
std::size_t LiteralStretch(const std::uint8_t* in, std::size_t size, bool at_end) {
  const std::size_t limit = size - 1;  // in[0, limit) is body, whatever follows
  std::size_t i = 0;
  while (i < limit) {
    if (in[i] != RunMarker) {
      const void* zero = std::memchr(in + i, RunMarker, limit - i);
      if (zero == nullptr) return limit;
      i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - in);
    }
    // Any byte followed by one below MinEncodedRun is a literal: eight such
    // bytes at a time (a file of zeros is all literal zeros).
    while (i + 9 <= size && (Load8(in + i + 1) & kCountBits) == 0) i += 8;
    if (i >= limit) return limit;
    if (in[i] != RunMarker || in[i + 1] < MinEncodedRun) {
      ++i;
      continue;
    }
    // A marker and a count: a run record when its byte is not the final one.
    if (i + 3 < size) return i;
    if (!at_end) return i;  // the bytes to come decide
    ++i;                    // the record would take the final byte: a literal 0
  }
  return limit;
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

std::size_t Decoder::DecodeItems(const std::uint8_t* in, std::size_t size, bool at_end,
                                 DecodedSink& out) {
  std::size_t p = 0;
  while (p < size) {
    FhkItem item = NextItem(in + p, size - p, at_end);
    switch (item.kind) {
      case FhkItem::Kind::kNeedMore:
        return p;
      case FhkItem::Kind::kLiterals:
      case FhkItem::Kind::kFinal:
        out.Literals(in + p, item.size);
        break;
      case FhkItem::Kind::kRun:
        out.Run(item.byte, item.count);
        break;
    }
    p += item.size;
  }
  return p;
}

bool Decoder::Feed(const std::uint8_t* in, std::size_t size, DecodedSink& out) {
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
  fed_ += size;
  if (held_size_ > 0 && size > 0) {
    // The held bytes and enough new ones to settle their items: an item is
    // settled once four bytes from its start are known.
    std::uint8_t joined[sizeof held_ + 4];
    const std::size_t take = std::min<std::size_t>(size, 4);
    std::memcpy(joined, held_, held_size_);
    std::memcpy(joined + held_size_, in, take);
    const std::size_t n = held_size_ + take;
    const std::size_t used = DecodeItems(joined, n, false, out);
    if (used < held_size_) {
      // Still unsettled: too few new bytes came (and so fewer than four
      // bytes are left from the item's start).
      assert(take == size && n - used <= sizeof held_);
      held_size_ = n - used;
      std::memmove(held_, joined + used, held_size_);
      return true;
    }
    in += used - held_size_;
    size -= used - held_size_;
    held_size_ = 0;
  }
  const std::size_t used = DecodeItems(in, size, false, out);
  // What is left can't settle an item, so it is shorter than four bytes.
  assert(size - used <= sizeof held_);
  held_size_ = size - used;
  std::memcpy(held_, in + used, held_size_);
  return true;
}

FhkError Decoder::Finish(DecodedSink& out) {
  if (error_ != FhkError::kNone) return error_;
  if (fed_ == 0) return FhkError::kEmpty;
  if (fed_ == 1) return FhkError::kHeaderOnly;
  [[maybe_unused]] std::size_t used = DecodeItems(held_, held_size_, true, out);
  assert(used == held_size_);
  held_size_ = 0;
  return FhkError::kNone;
}

}  // namespace fhk

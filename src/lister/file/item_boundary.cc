#include "lister/file/item_boundary.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "encoding/decoder.h"

namespace fhk {

std::optional<std::size_t> FindItemBoundary(std::span<const std::uint8_t> bytes, bool at_end) {
  const std::size_t size = bytes.size();
  if (size == 0) return std::nullopt;
  // Fewer than three bytes: only the final byte is sure.
  if (size < 3) return at_end ? std::optional(size - 1) : std::nullopt;
  std::size_t at[3] = {0, 1, 2};
  for (;;) {
    const std::size_t least = std::min({at[0], at[1], at[2]});
    const std::size_t most = std::max({at[0], at[1], at[2]});
    if (least == most) return least;
    // The parse furthest behind takes its next item.
    const FhkItem item = NextItem(bytes.data() + least, size - least, at_end);
    // No parse passes the final byte: they all come to it.
    if (item.kind == FhkItem::Kind::kNeedMore || item.kind == FhkItem::Kind::kFinal) {
      return std::nullopt;
    }
    if (item.kind == FhkItem::Kind::kRun) {
      for (std::size_t& a : at) {
        if (a == least) a += item.size;
      }
      continue;
    }
    // A stretch of literals is an item at each byte, for every parse that
    // comes into it: whether a run record starts at a byte depends on the
    // bytes alone, not on how a parse came there. All three in it meet at
    // the one furthest on; the others go to its end.
    const std::size_t end = least + item.size;
    if (most <= end) return most;
    for (std::size_t& a : at) {
      if (a <= end) a = end;
    }
  }
}

std::optional<std::uint64_t> FindItemBoundaryFrom(ByteSource& source, std::uint64_t place,
                                                  std::size_t reach, ReadStatus& status) {
  assert(place >= 1);
  status = ReadStatus::kOk;
  if (place >= source.size()) return std::nullopt;
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(reach, source.size() - place));
  std::vector<std::uint8_t> bytes(count);
  status = source.ReadAt(place, bytes.data(), count);
  if (status != ReadStatus::kOk) return std::nullopt;
  const std::optional<std::size_t> found = FindItemBoundary(bytes, place + count == source.size());
  if (!found) return std::nullopt;
  return place + *found;
}

}  // namespace fhk

// Item boundaries found from any place of a .fhk file, without reading what
// lies before it.
//
// The format cannot be read backwards, but every item is at most three bytes
// long: of parses begun at three consecutive bytes of the body one begins
// where an item does, and from a place that all three reach they all go on
// as the true items of the file. FindItemBoundary is that search over bytes
// in memory (pure); FindItemBoundaryFrom reads them from the file. Where
// the parses do not meet in the bytes given (long `00 04 00 04 ...`
// stretches read either way), nothing is found and the caller scans.
#ifndef FHK_LISTER_FILE_ITEM_BOUNDARY_H_
#define FHK_LISTER_FILE_ITEM_BOUNDARY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "lister/file/byte_source.h"

namespace fhk {

// How far FindItemBoundaryFrom reads from its place at most.
inline constexpr std::size_t kBoundaryReach = 64 * 1024;

// `bytes` are the file's from a place in its body (past the header byte);
// `at_end` says that the file ends right after them. The first index at
// which the parses from bytes[0], bytes[1] and bytes[2] meet: an item of the
// file starts there. With `at_end` one is always found (the final byte is
// an item of its own); otherwise nothing when they do not meet before the
// bytes given run out.
std::optional<std::size_t> FindItemBoundary(std::span<const std::uint8_t> bytes, bool at_end);

// The same over the file's bytes from `place` (at least 1) on, up to
// `reach` of them: the file offset of the boundary. Nothing when none is
// found there or the read fails (`status` then says why).
std::optional<std::uint64_t> FindItemBoundaryFrom(ByteSource& source, std::uint64_t place,
                                                  std::size_t reach, ReadStatus& status);

}  // namespace fhk

#endif  // FHK_LISTER_FILE_ITEM_BOUNDARY_H_

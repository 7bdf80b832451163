/*
 * Moves a place one row per screen line, for views that don't wrap, with KnownRows as the lower
 * limit and row 0 as the upper.
 */
#include "lister/views/list_view.h"

#include <algorithm>

namespace fhk {

std::uint64_t ListView::Down(Place& place, std::uint64_t lines) {
  const std::uint64_t rows = KnownRows();
  const std::uint64_t last = rows > 0 ? rows - 1 : 0;
  // Comparing first keeps last - place.row from wrapping round when the place is already past the
  // last row.
  const std::uint64_t moved = place.row < last ? std::min(lines, last - place.row) : 0;
  place = {place.row + moved, 0};
  return moved;
}

std::uint64_t ListView::Up(Place& place, std::uint64_t lines) {
  const std::uint64_t moved = std::min(lines, place.row);
  place = {place.row - moved, 0};
  return moved;
}

ListView::Place ListView::LastLine() {
  const std::uint64_t rows = KnownRows();
  return {rows > 0 ? rows - 1 : 0, 0};
}

}  // namespace fhk

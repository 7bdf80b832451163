// StatusLine: the viewer's line that tells where the user is, fitted to any
// width.
//
// Fields stand in their given order, two spaces apart. When they do not fit,
// whole fields go, the least important first (of equals, the later one), so
// that no field is ever cut; a field wider than the line never shows. Pure.
#ifndef FHK_LISTER_CORE_STATUS_LINE_H_
#define FHK_LISTER_CORE_STATUS_LINE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lister/core/charset.h"

namespace fhk {

struct StatusField {
  std::string text;  // code page 852
  int importance;    // the higher, the longer it stays
};

// The fields that fit in `width` cells, joined; at most `width` bytes.
std::string FitStatusLine(std::span<const StatusField> fields, std::size_t width);

// Where the viewer is. Rows count from 1 as shown.
struct StatusPlace {
  std::string_view view;       // the view's name
  std::string_view row_label;  // kStatusRow, or kStatusRecord in the records view
  // The row, the total and the offset: nothing is shown as not known yet
  // (`?`) for the row and the offset, and for the total with rows_unknown.
  std::optional<std::uint64_t> row = 1;
  std::optional<std::uint64_t> rows;
  bool rows_unknown = false;
  std::optional<std::uint64_t> offset = 0;  // the byte offset of the top row
  std::optional<int> percent;               // how far in, once it can be told
  Charset charset = Charset::kCp852;
  std::uint64_t column = 0;  // columns scrolled past sideways (shown counted from 1)
  bool by_offset = false;    // the hex view: the offset outranks the row
};
// "Szöveg  sor 1 234/5 678  oszlop 81  bájt 10 240  45%  UTF-8" (or
// "sor ?/?" and "bájt ?" where they are not known yet): the view,
// the row (of the total), the column when scrolled, the offset, the percent
// and the character set. The percent stays longest, then the row (the
// offset in the hex view), the column, the view, the set, the offset (the
// row).
std::vector<StatusField> StatusFields(const StatusPlace& place);

// How far `part` is into `whole`, 0 to 100, rounded down; 100 only at the
// end, and for nothing to show.
int PercentOf(std::uint64_t part, std::uint64_t whole);

}  // namespace fhk

#endif  // FHK_LISTER_CORE_STATUS_LINE_H_

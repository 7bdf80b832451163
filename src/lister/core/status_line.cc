#include "lister/core/status_line.h"

#include <algorithm>
#include <cstdint>

#include "common/number_text.h"
#include "lister/core/lister_texts.h"

namespace fhk {
namespace {

constexpr std::string_view kGap = "  ";

// Importance of each field: the percent stays longest.
constexpr int kPercentRank = 6;
constexpr int kPlaceRank = 5;  // the row, or the offset in the hex view
constexpr int kColumnRank = 4;
constexpr int kViewRank = 3;
constexpr int kCharsetRank = 2;
constexpr int kOtherRank = 1;  // the offset, or the row in the hex view

// A number not known yet shows as `?`.
constexpr std::string_view kUnknown = "?";

std::string Labelled(std::string_view label, std::optional<std::uint64_t> n) {
  std::string text(label);
  text += ' ';
  text += n ? GroupedNumber(*n) : std::string(kUnknown);
  return text;
}

}  // namespace

std::string FitStatusLine(std::span<const StatusField> fields, std::size_t width) {
  std::vector<bool> shown(fields.size(), true);
  const auto length = [&] {
    std::size_t total = 0, count = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!shown[i]) continue;
      total += fields[i].text.size();
      ++count;
    }
    return total + (count > 0 ? (count - 1) * kGap.size() : 0);
  };
  while (length() > width) {
    // The least important field still shown; of equals, the later one.
    std::size_t drop = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (shown[i] && (drop == fields.size() || fields[i].importance <= fields[drop].importance)) {
        drop = i;
      }
    }
    shown[drop] = false;
  }
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!shown[i]) continue;
    if (!line.empty()) line += kGap;
    line += fields[i].text;
  }
  return line;
}

std::vector<StatusField> StatusFields(const StatusPlace& place) {
  std::vector<StatusField> fields;
  fields.push_back({std::string(place.view), kViewRank});
  std::string row = Labelled(place.row_label, place.row);
  if (place.rows) {
    row += "/" + GroupedNumber(*place.rows);
  } else if (place.rows_unknown) {
    row += "/" + std::string(kUnknown);
  }
  fields.push_back({row, place.by_offset ? kOtherRank : kPlaceRank});
  if (place.column > 0) fields.push_back({Labelled(kStatusColumn, place.column + 1), kColumnRank});
  fields.push_back({Labelled(kBytes, place.offset), place.by_offset ? kPlaceRank : kOtherRank});
  if (place.percent) fields.push_back({std::to_string(*place.percent) + "%", kPercentRank});
  fields.push_back({std::string(CharsetName(place.charset)), kCharsetRank});
  return fields;
}

int PercentOf(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0 || part >= whole) return 100;
  // Scaled down first when part * 100 could overflow; short of the end it
  // stays short of 100.
  while (part > UINT64_MAX / 100) {
    part >>= 1;
    whole >>= 1;
  }
  return static_cast<int>(std::min<std::uint64_t>(part * 100 / whole, 99));
}

}  // namespace fhk

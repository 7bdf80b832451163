#include "lister/viewer/bars.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "lister/core/lister_texts.h"
#include "lister/views/list_view.h"

namespace fhk {
namespace {

// The top bar keeps the file name's first cells, up to this many, before the
// status line.
constexpr int kNameReserve = 24;

// One entry of the key bar: the keys (white on black) and what they do.
// When the bar is too narrow, entries go from the least important.
struct BarEntry {
  std::string_view keys;
  std::string_view what;
  int importance;
};

// The width of the shown entries, two cells apart.
int BarLength(std::span<const BarEntry> entries, const std::vector<bool>& shown) {
  int total = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (shown[i])
      total += static_cast<int>(entries[i].keys.size() + 1 + entries[i].what.size() + 2);
  }
  return total - 2;
}

void DrawKeyBar(Frame& frame, std::span<const BarEntry> entries) {
  const int row = frame.height();
  frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
  std::vector<bool> shown(entries.size(), true);
  while (BarLength(entries, shown) > frame.width()) {
    std::size_t drop = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (shown[i] &&
          (drop == entries.size() || entries[i].importance <= entries[drop].importance)) {
        drop = i;
      }
    }
    if (drop == entries.size()) break;
    shown[drop] = false;
  }
  int column = 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!shown[i]) continue;
    column = frame.Text(column, row, entries[i].keys, kBarKeyAttribute);
    column = frame.Text(column, row, " ", kBarAttribute);
    column = frame.Text(column, row, entries[i].what, kBarAttribute);
    column += 2;
  }
}

}  // namespace

void DrawTopBar(Frame& frame, const TopBar& bar) {
  const int width = frame.width();
  frame.Fill(1, 1, width, ' ', kBarAttribute);
  // At the right, the status line: "Szöveg  sor 12/10 000  bájt 480  1%
  // CP852". It leaves the name's first cells room at the left.
  // A file that has grown since it was opened says so after its name.
  const std::string name =
      " " + std::string(bar.name) + (bar.grown ? " " + std::string(kGrown) : "");
  const int reserve = std::min(static_cast<int>(name.size()), kNameReserve);
  const std::vector<StatusField> fields = StatusFields(bar.place);
  const std::string status =
      FitStatusLine(fields, static_cast<std::size_t>(std::max(width - reserve - 3, 0)));
  const int status_column = width - static_cast<int>(status.size());
  frame.Text(status_column, 1, status, kBarAttribute);
  // At the left: " Proba.fhk  1 234 → 5 678 bájt", the decoded size once it
  // is known; the name alone, or as much of it as fits, when narrow.
  const int room = status.empty() ? width : status_column - 3;
  const std::string sizes = "  " + GroupedNumber(bar.file_size) + " " + std::string(kSizeArrow) +
                            " " + (bar.decoded_size ? GroupedNumber(*bar.decoded_size) : "?") +
                            " " + std::string(kBytes);
  const std::string left =
      static_cast<int>(name.size() + sizes.size()) <= room ? name + sizes : name;
  frame.Text(1, 1, std::string_view(left).substr(0, static_cast<std::size_t>(std::max(room, 0))),
             kBarAttribute);
}

void DrawViewerKeys(Frame& frame, bool scrolls_sideways) {
  std::vector<BarEntry> entries = {
      {kKeyHelpKeys, kKeyHelp, 9},     {kKeyTab, kKeyView, 7},          {kKeyGoToKeys, kKeyGoTo, 4},
      {kKeySearchKeys, kKeySearch, 5}, {kKeyPagingKeys, kKeyPaging, 3},
  };
  if (scrolls_sideways) entries.push_back({kKeyScrollKeys, kKeyScroll, 2});
  entries.push_back({kKeyExitKeys, kKeyExit, 8});
  DrawKeyBar(frame, entries);
}

void DrawHelpKeys(Frame& frame) {
  const BarEntry help[] = {{kKeyPagingKeys, kKeyPaging, 2}, {kKeyExitKeys, kKeyBack, 1}};
  DrawKeyBar(frame, help);
}

void DrawNumberKeys(Frame& frame, std::string_view digits, std::string_view unit) {
  const BarEntry entries[] = {
      {digits, "", 9}, {kNumberPlace, unit, 8}, {kNumberPercent, "", 7}, {kNumberCancel, "", 6}};
  DrawKeyBar(frame, entries);
}

void DrawMessage(Frame& frame, std::string_view message) {
  const int row = frame.height();
  frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
  frame.Text(2, row, message, kBarAttribute);
}

void DrawProgress(Frame& frame, std::string_view what, std::uint64_t percent) {
  const int row = frame.height();
  frame.Fill(row, 1, frame.width(), ' ', kBarAttribute);
  const std::string text =
      " " + std::string(what) + " " + std::to_string(percent) + "%   " + std::string(kInterrupt);
  frame.Text(1, row, text, kBarAttribute);
}

}  // namespace fhk

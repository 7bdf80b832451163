// ListView: one way of showing the listed file as rows (text, hex, records),
// and the colours the viewer draws in.
//
// A view draws any rows asked for from the index's checkpoints; rows past the
// end are left blank. It never scans the index on: how far rows are known
// to exist is its caller's business (KnownRows). Reads that fail leave the
// rows blank and show in status().
//
// A row takes one screen line, unless the view shows a row on several lines
// (wrapped text) or several rows on one line (the hex view's squeezed
// repeats): a place on the screen is a row and a line of it, and the view
// moves a place by lines (Down, Up).
#ifndef FHK_LISTER_VIEWS_LIST_VIEW_H_
#define FHK_LISTER_VIEWS_LIST_VIEW_H_

#include <compare>
#include <cstdint>
#include <string_view>

#include "lister/core/charset.h"
#include "lister/core/frame.h"
#include "lister/file/byte_source.h"

namespace fhk {

// The viewer's colours. Each one reaches a contrast of 4.5:1 (WCAG's AA
// for text) in the default palettes of xterm, VTE, kitty, foot and
// alacritty (viewer_colours_test.cc holds the palettes and computes the
// ratios; the least of each is given here).
// Blue on grey did not (1.6:1 in alacritty, 2.1:1 in foot): no text is
// coloured on the grey, only black; what the views point out stands on a
// lighter ground.
// Black on light grey, as fhk's screens (9.8:1, alacritty).
inline constexpr std::uint8_t kBodyAttribute = 0x70;
// Black on bright white: the records view's notes, and bytes the hex view
// points out (13.7:1, alacritty).
inline constexpr std::uint8_t kAccentAttribute = 0xF0;
// The top and bottom bars: black on cyan (6.8:1, foot), the key names white
// on black (13.7:1, alacritty).
inline constexpr std::uint8_t kBarAttribute = 0x30;
inline constexpr std::uint8_t kBarKeyAttribute = 0x0F;
// White on black, the body's reverse: the match the search found (13.7:1,
// alacritty).
inline constexpr std::uint8_t kMatchAttribute = 0x0F;
// Every colour above, for the test of their contrast.
inline constexpr std::uint8_t kViewerAttributes[] = {
    kBodyAttribute, kAccentAttribute, kBarAttribute, kBarKeyAttribute, kMatchAttribute};

// Data bytes [begin, end).
struct DataRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  // Whether any of the `count` bytes from `offset` lies in the range.
  bool Meets(std::uint64_t offset, std::uint64_t count = 1) const {
    return offset < end && begin < offset + count;
  }
};

class ListView {
 public:
  virtual ~ListView() = default;

  // The top of the screen: a row, and the first of its lines shown.
  struct Place {
    std::uint64_t row = 0;
    std::uint64_t line = 0;
    // In screen order.
    friend auto operator<=>(const Place&, const Place&) = default;
  };

  virtual std::string_view name() const = 0;
  // The rows known to exist from what the index has scanned; all of them
  // once the index is complete.
  virtual std::uint64_t KnownRows() const = 0;
  // `count` screen lines from `top` on the frame's rows first_row.. ; `left`
  // columns are scrolled off to the left (views that scroll sideways only).
  virtual void Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row,
                    int count) = 0;
  // Moves `place` by up to `lines` screen lines down (as far as the rows
  // the caller has made known, or the data, go) or up; how many it moved.
  // A line a row unless the view says otherwise.
  virtual std::uint64_t Down(Place& place, std::uint64_t lines);
  virtual std::uint64_t Up(Place& place, std::uint64_t lines);
  // The last screen line's place (all rows known).
  virtual Place LastLine();
  // The screen's width in columns; true when the view's rows changed with
  // it (a row's offset is then another), which only a view whose rows
  // follow the width does (its offsets are then plain arithmetic).
  virtual bool SetWidth(int columns) {
    (void)columns;
    return false;
  }
  virtual bool rows_follow_width() const { return false; }
  virtual bool scrolls_sideways() const { return false; }
  // The column of the cell that shows data byte `offset` in its row (views
  // that scroll sideways).
  virtual std::uint64_t ColumnOfOffset(std::uint64_t) { return 0; }
  // The data offset of the first byte that row `row` shows (the records
  // view: of the data its record stands for; 0 for the header's); the end
  // of the data as far as it is known past the last row.
  virtual std::uint64_t OffsetOfRow(std::uint64_t row) = 0;
  // The row that shows data byte `offset` (the records view: the header's
  // for the first); the last row past the end.
  virtual std::uint64_t RowOfOffset(std::uint64_t offset) = 0;
  // The same for a place: its line's first byte, and the line that shows a
  // byte (a row's first line unless the view wraps rows).
  virtual std::uint64_t OffsetOfPlace(const Place& place) { return OffsetOfRow(place.row); }
  virtual Place PlaceOfOffset(std::uint64_t offset) { return {RowOfOffset(offset), 0}; }
  virtual ReadStatus status() const = 0;

  // The offsets the view shows its rows at: the data's, or the file's (the
  // records view), and what the status line calls its rows.
  virtual bool file_offsets() const { return false; }
  virtual std::string_view row_label() const = 0;
  // Where the rows that the last Draw showed start and end, in the view's
  // own offsets: the top row's first byte and the byte after the last row.
  struct Shown {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
  };
  Shown shown() const { return shown_; }

  // The character set the view reads the data's bytes in (the text, the hex
  // view's character column, the records' literals).
  void SetCharset(Charset charset) { charset_ = charset; }
  // The data bytes the view shows in kMatchAttribute (the search's match).
  void SetMark(DataRange mark) { mark_ = mark; }

 protected:
  Shown shown_;
  Charset charset_ = Charset::kCp852;
  DataRange mark_;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWS_LIST_VIEW_H_

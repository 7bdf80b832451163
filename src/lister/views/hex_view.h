// HexView: the decoded data as rows of 16, 24 or 32 bytes, as many as the
// window's width takes (hex_layout.h): the offset of the row, the bytes in
// hex, and the bytes as the cells of their characters in the view's
// character set (charset.h: HexCharCells).
//
// A run of equal rows shows as its first row and one `*` line, as
// `hexdump -C` shows it, unless squeezing is turned off. A row shows again
// at every kSqueezeReach bytes of rows from the data's start, so that a
// long run (a file of zeros) costs a line no more than that, and the lines
// below a row are the same whichever row is at the top. The `*` line moves
// as one line: Down from the row above it goes to the last row it stands
// for (shown whole at the top), Up from there back to the row above it; Up
// undoes Down exactly, so a screenful up from the last row is the last
// screen.
//
// The classes of bytes are told apart without colour on the grey: NUL's
// cell is kNulCell, other control bytes show as the code page's graphics,
// and high bytes, in hex and as cells, stand on kAccentAttribute.
// DrawHexBytes lays out the same columns for the records view's literals.
#ifndef FHK_LISTER_VIEWS_HEX_VIEW_H_
#define FHK_LISTER_VIEWS_HEX_VIEW_H_

#include <cstddef>
#include <span>

#include "lister/core/hex_layout.h"
#include "lister/file/data_reader.h"
#include "lister/file/fhk_index.h"
#include "lister/views/list_view.h"

namespace fhk {

// ° for NUL: a NUL's graphic is a blank, like a space's.
inline constexpr std::uint8_t kNulCell = 0xF8;
inline constexpr std::uint64_t kSqueezeReach = 1 << 20;

// Puts `offset` in the layout's digits from column 1 of `row`, and `count`
// bytes (at most a row's) in hex after it and, unless `cells` is null, their
// `count` cells at the right, the bytes' classes told apart.
void DrawHexBytes(Frame& frame, int row, const HexLayout& layout, std::uint64_t offset,
                  const std::uint8_t* bytes, int count, const std::uint8_t* cells);
// Shows those of the `count` bytes DrawHexBytes put on `row` from data
// offset `offset` that lie in `mark` in kMatchAttribute: their hex digits
// and, with `cells`, their cells.
void MarkHexBytes(Frame& frame, int row, const HexLayout& layout, std::uint64_t offset, int count,
                  DataRange mark, bool cells);

class HexView : public ListView {
 public:
  explicit HexView(FhkIndex& index);

  std::string_view name() const override;
  std::uint64_t KnownRows() const override;
  void Draw(const Place& top, std::uint64_t left, Frame& frame, int first_row, int count) override;
  std::uint64_t Down(Place& place, std::uint64_t lines) override;
  std::uint64_t Up(Place& place, std::uint64_t lines) override;
  bool SetWidth(int columns) override;
  bool rows_follow_width() const override { return true; }
  std::uint64_t OffsetOfRow(std::uint64_t row) override { return row * RowBytes(); }
  std::uint64_t RowOfOffset(std::uint64_t offset) override { return offset / RowBytes(); }
  ReadStatus status() const override { return data_.status(); }
  std::string_view row_label() const override;

  void SetSqueeze(bool squeeze) { squeeze_ = squeeze; }
  bool squeeze() const { return squeeze_; }
  int bytes_per_row() const { return layout_.bytes_per_row; }

 private:
  std::uint64_t RowBytes() const { return static_cast<std::uint64_t>(layout_.bytes_per_row); }
  // Rows from one row that shows again after a run to the next.
  std::uint64_t ReachRows() const;
  // One screen line, as WalkLines gives it: the data rows it shows (a `*`
  // line: the first and last rows it stands for), and for a row its bytes
  // and up to 3 bytes after them (a UTF-8 character begun at the row's end).
  struct Line {
    std::uint64_t row;
    std::uint64_t last;
    bool star;
    std::span<const std::uint8_t> bytes;
    std::span<const std::uint8_t> after;
  };
  // Calls `on_line` for each screen line from data row `top` on, until it
  // returns false or the data ends. A `*` line comes once the row after its
  // run has been read. Without `squeeze` every row is a line.
  template <typename OnLine>
  void WalkLines(std::uint64_t top, bool squeeze, OnLine&& on_line);
  // At least `want` bytes at hand (fewer at the end of the data); how many,
  // at most `want`.
  std::size_t Fill(std::size_t want);
  // Takes the rows that repeat `row` (a whole row), at most `most`; how
  // many.
  std::uint64_t SkipRepeats(std::span<const std::uint8_t> row, std::uint64_t most);
  // One line up from `row`; false when there is none.
  bool LineUp(std::uint64_t& row);

  FhkIndex& index_;
  DataReader data_;
  std::uint64_t reach_;  // the largest offset the file can reach
  HexLayout layout_;
  bool squeeze_ = true;
  HexSqueeze squeezer_;
  // The data being walked: buffer_[next_, have_) read ahead of the rows
  // taken; a block at a time where a run is skipped.
  std::uint8_t buffer_[4096] = {};
  std::size_t next_ = 0;
  std::size_t have_ = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_VIEWS_HEX_VIEW_H_

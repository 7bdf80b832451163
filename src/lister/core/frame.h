// Frame: a screenful of cells, each a code page 852 byte and a PC colour
// attribute, that the viewer draws into and its shell copies to the console.
//
// Pure and bounded: columns and rows are 1-based, and anything drawn outside
// the frame is dropped.
#ifndef FHK_LISTER_CORE_FRAME_H_
#define FHK_LISTER_CORE_FRAME_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fhk {

class Frame {
 public:
  struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  // width x height spaces in `attribute` (a size below 0 counts as 0).
  Frame(int width, int height, std::uint8_t attribute);

  int width() const { return width_; }
  int height() const { return height_; }
  // A cell outside the frame reads as a space in attribute 0.
  Cell At(int column, int row) const;

  void Put(int column, int row, std::uint8_t byte, std::uint8_t attribute);
  // Cells [left, right] of `row`.
  void Fill(int row, int left, int right, std::uint8_t byte, std::uint8_t attribute);
  // Writes `text` from `column` on; returns the column after it.
  int Text(int column, int row, std::string_view text, std::uint8_t attribute);

  // Where the cursor shows (a line being typed); without one, no cursor.
  void ShowCursorAt(int column, int row) { cursor_ = {column, row}; }
  bool cursor_shown() const { return cursor_.first > 0; }
  int cursor_column() const { return cursor_.first; }
  int cursor_row() const { return cursor_.second; }

  // The bytes of `row`, for tests.
  std::string RowText(int row) const;

 private:
  int width_;
  int height_;
  std::vector<Cell> cells_;           // row-major
  std::pair<int, int> cursor_{0, 0};  // column, row; 0: none
};

}  // namespace fhk

#endif  // FHK_LISTER_CORE_FRAME_H_

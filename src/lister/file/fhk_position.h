// FhkPosition: a place between two items of a .fhk file, with everything
// counted up to it: the data bytes before it, and the rows of the text and
// records views.
//
// The Advance functions move a position past one item; the Compare
// functions tell where a position lies against a place in the data or the
// start of a row. Pure arithmetic: no file is read here.
#ifndef FHK_LISTER_FILE_FHK_POSITION_H_
#define FHK_LISTER_FILE_FHK_POSITION_H_

#include <cstddef>
#include <cstdint>

namespace fhk {

// A text row ends after a line feed, or once it holds this many bytes: a
// file without line feeds still comes as rows of bounded length.
inline constexpr std::uint32_t kTextRowBytes = 4096;
// A records row lists at most this many literal bytes.
inline constexpr std::uint32_t kRecordRowLiterals = 16;

struct FhkPosition {
  std::uint64_t encoded = 1;          // the file offset where the next item starts
  std::uint64_t decoded = 0;          // data bytes before it
  std::uint64_t text_rows = 0;        // text rows completed before it
  std::uint32_t text_column = 0;      // bytes of the text row under way
  std::uint64_t record_rows = 1;      // records rows before it (the header's is the first)
  std::uint32_t record_literals = 0;  // literal bytes of the records row under way

  friend bool operator==(const FhkPosition&, const FhkPosition&) = default;
};

// The counts of `p` moved past literal bytes, a run record, or the final byte.
void AdvanceLiterals(FhkPosition& p, const std::uint8_t* bytes, std::size_t count);
void AdvanceRun(FhkPosition& p, std::uint8_t byte, std::uint8_t count);
void AdvanceFinal(FhkPosition& p, std::uint8_t byte);
// The data bytes that the final byte `byte` at `p` stands for: itself, or
// nothing in the file `00 1A` (IsEmptySourceEncoding).
std::uint64_t FinalDataBytes(const FhkPosition& p, std::uint8_t byte);

// Where `p` lies against data byte `offset`, the start of text row `row`,
// or the start of records row `row`: before it (< 0), at it (0), or past
// it (> 0). In file order positions go from before to past.
int CompareToOffset(const FhkPosition& p, std::uint64_t offset);
int CompareToTextRow(const FhkPosition& p, std::uint64_t row);
int CompareToRecordRow(const FhkPosition& p, std::uint64_t row);

}  // namespace fhk

#endif  // FHK_LISTER_FILE_FHK_POSITION_H_

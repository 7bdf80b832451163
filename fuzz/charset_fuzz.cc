// libFuzzer target: the text view's cells, read through windows of varying
// size, against a plain reading of well-formed UTF-8.
//
// The first input byte picks the windows; the rest is the text. For each of
// the four sets the cells must not depend on where the bytes at hand end,
// and no cell may be a control byte but the one the text holds there. For
// UTF-8 each step must take what the reference takes. Any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "lister/core/charset.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The bytes of the well-formed UTF-8 character at the front of `b`, 0 for
// none: the table of well-formed byte sequences, row by row.
std::size_t Utf8Length(std::span<const std::uint8_t> b) {
  const auto in = [&](std::size_t i, unsigned low, unsigned high) {
    return i < b.size() && b[i] >= low && b[i] <= high;
  };
  if (in(0, 0x00, 0x7F)) return 1;
  if (in(0, 0xC2, 0xDF)) return in(1, 0x80, 0xBF) ? 2 : 0;
  const auto tail = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (!in(i, 0x80, 0xBF)) return false;
    }
    return true;
  };
  if (in(0, 0xE0, 0xE0)) return in(1, 0xA0, 0xBF) && tail(2, 3) ? 3 : 0;
  if (in(0, 0xE1, 0xEC) || in(0, 0xEE, 0xEF)) return tail(1, 3) ? 3 : 0;
  if (in(0, 0xED, 0xED)) return in(1, 0x80, 0x9F) && tail(2, 3) ? 3 : 0;
  if (in(0, 0xF0, 0xF0)) return in(1, 0x90, 0xBF) && tail(2, 4) ? 4 : 0;
  if (in(0, 0xF1, 0xF3)) return tail(1, 4) ? 4 : 0;
  if (in(0, 0xF4, 0xF4)) return in(1, 0x80, 0x8F) && tail(2, 4) ? 4 : 0;
  return 0;
}

// The cells of the whole text, read with all of it at hand.
std::string Whole(fhk::Charset charset, std::span<const std::uint8_t> text) {
  std::string cells;
  for (std::size_t i = 0; i < text.size();) {
    const fhk::CellStep step = fhk::NextCell(charset, text.subspan(i), false);
    Check(step.length > 0);
    if (charset == fhk::Charset::kUtf8) {
      const std::size_t length = Utf8Length(text.subspan(i));
      Check(step.length == (length == 0 ? 1 : length));
      Check((step.cell == fhk::kInvalidByteCell) >= (length == 0));
    }
    // A control cell only for that very control byte.
    if (step.cell < 0x20 || step.cell == 0x7F) Check(step.length == 1 && text[i] == step.cell);
    cells += static_cast<char>(step.cell);
    i += step.length;
  }
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned seed = data[0];
  const std::span<const std::uint8_t> text(data + 1, size - 1);
  for (fhk::Charset charset :
       {fhk::Charset::kCp852, fhk::Charset::kLatin2, fhk::Charset::kUtf8, fhk::Charset::kCp437}) {
    const std::string whole = Whole(charset, text);
    // Windows of 1 to 8 bytes in a pattern from the seed; when a character
    // is cut, the window is read again from its start with 4 more bytes.
    std::string cells;
    unsigned step = seed;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t window = 1 + (step & 7);
      step = step * 5 + 1;
      if (window > text.size() - i) window = text.size() - i;
      const bool more = i + window < text.size();
      fhk::CellStep cell = fhk::NextCell(charset, text.subspan(i, window), more);
      if (cell.length == 0) {
        window = text.size() - i < window + 4 ? text.size() - i : window + 4;
        cell = fhk::NextCell(charset, text.subspan(i, window), i + window < text.size());
      }
      Check(cell.length > 0);
      cells += static_cast<char>(cell.cell);
      i += cell.length;
    }
    Check(cells == whole);
  }
  return 0;
}

// The decoding rule as a plain model, one byte at a time over the whole
// file, for the decoder's tests and fuzz target to check its fast steps
// against. Nothing of the decoder's own code: only the rule.
#ifndef FHK_ENCODING_DECODING_RULE_H_
#define FHK_ENCODING_DECODING_RULE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "encoding/decoder.h"

namespace fhk {

// Header 0; the last byte is the final literal; before it, 0 COUNT BYTE with
// COUNT of 4 or more is a run when BYTE comes before the last byte; any
// other byte is itself. The file `00 1A` holds no data. Appends the data to
// `out`.
inline FhkError DecodeByTheRule(const std::uint8_t* f, std::size_t n, std::string& out) {
  if (n == 0) return FhkError::kEmpty;
  if (f[0] != 0) return FhkError::kBadHeader;
  if (n == 1) return FhkError::kHeaderOnly;
  const std::size_t last = n - 1;
  std::size_t i = 1;
  while (i < last) {
    if (f[i] == 0 && i + 2 < last && f[i + 1] >= 4) {
      out.append(f[i + 1], static_cast<char>(f[i + 2]));
      i += 3;
    } else {
      out += static_cast<char>(f[i++]);
    }
  }
  // `00 1A`: an empty source's file, no data.
  if (n > 2 || f[last] != 26) out += static_cast<char>(f[last]);
  return FhkError::kNone;
}

inline std::string DecodeByTheRule(const std::string& fhk) {
  std::string out;
  DecodeByTheRule(reinterpret_cast<const std::uint8_t*>(fhk.data()), fhk.size(), out);
  return out;
}

}  // namespace fhk

#endif  // FHK_ENCODING_DECODING_RULE_H_

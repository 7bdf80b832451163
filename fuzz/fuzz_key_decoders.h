// What the key decoder fuzz targets share: a decoder for a charset and
// terminal family picked by one input byte, and the keys it has decoded.
#ifndef FHK_FUZZ_FUZZ_KEY_DECODERS_H_
#define FHK_FUZZ_FUZZ_KEY_DECODERS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "terminal_protocol/key_decoder.h"

namespace fhk::fuzz {

// UTF-8 for even `charset`, otherwise a single-byte charset where some
// upper-half bytes have no character; the family from the other bits.
inline KeyDecoder MakeDecoder(std::uint8_t charset) {
  const auto family = static_cast<TerminalFamily>((charset >> 1) % 3);
  if (charset % 2 == 0) return KeyDecoder(family);
  KeyDecoder::SingleByteTable table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if ((i * 7 + charset) % 5 != 0) table[i] = static_cast<std::uint8_t>(128 + (i * charset) % 128);
  }
  return KeyDecoder(table, family);
}

// Appends every key the decoder has ready.
inline void TakeKeys(KeyDecoder& decoder, std::vector<DecodedKey>& keys) {
  DecodedKey key;
  while (decoder.Next(key)) keys.push_back(key);
}

}  // namespace fhk::fuzz

#endif  // FHK_FUZZ_FUZZ_KEY_DECODERS_H_

// Sources for the encoding tests.
#ifndef FHK_ENCODING_TEST_SOURCES_H_
#define FHK_ENCODING_TEST_SOURCES_H_

#include <cstddef>
#include <string>

namespace fhk {

// 1 2 1 2 ...: no runs, so n source bytes give n + 1 bytes of .fhk file.
inline std::string NoRuns(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(1 + i % 2);
  return s;
}

}  // namespace fhk

#endif  // FHK_ENCODING_TEST_SOURCES_H_

// ByteSource: the bytes of the listed .fhk file, read by offset.
//
// The size is fixed when the file is opened; a read that finds the file
// shorter than that, or that fails, reports it and leaves the buffer's
// content undefined. The lister's file (listed_file.h) and the tests'
// in-memory files implement it.
#ifndef FHK_LISTER_FILE_BYTE_SOURCE_H_
#define FHK_LISTER_FILE_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>

namespace fhk {

enum class ReadStatus : std::uint8_t {
  kOk,
  kFailed,  // the system reported an error
  kShrunk,  // the file ended before the size it had when it was opened
  // Its content no longer matches what the index read from it: the file was
  // written again while it was shown (told by the lister's readers; a
  // source never reports it).
  kChanged,
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Fills buffer[0, count) from `offset`; offset + count <= size().
  virtual ReadStatus ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) = 0;
};

}  // namespace fhk

#endif  // FHK_LISTER_FILE_BYTE_SOURCE_H_

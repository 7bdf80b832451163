// ListedFile: the .fhk file the lister shows or decodes, read by offset (as
// a ByteSource) or front to back.
//
// The file's name is used as the command line gave it (ListerArguments).
// An open that fails says why in a ListerError; so do reads, with the
// system's own words. OpenListedFile opens it through the file layer
// (files/file_handle.h); the tests' in-memory files implement it too.
#ifndef FHK_LISTER_FILE_LISTED_FILE_H_
#define FHK_LISTER_FILE_LISTED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lister/core/lister_errors.h"
#include "lister/file/byte_source.h"

namespace fhk {

class ListedFile : public ByteSource {
 public:
  // True for a file that can be read at any offset (and has a size).
  virtual bool regular() const = 0;
  // The next bytes in order, for decoding the whole file: how many came
  // (0 at the end), or -1 with `error` filled in.
  virtual long ReadNext(std::uint8_t* buffer, std::size_t size, ListerError& error) = 0;
  // Why the last ReadAt failed.
  virtual ListerError last_error() const = 0;
  // The file's size now: more than size() once it has grown since the open.
  virtual std::uint64_t SizeNow() { return size(); }
  // True when standard output writes to this very file.
  virtual bool IsStandardOutput() const { return false; }
};

struct OpenedFile {
  std::unique_ptr<ListedFile> file;  // null when the open failed
  ListerError error;
};

// What the file is opened for: the viewer's open never waits (for a FIFO's
// writer, which the viewer refuses anyway), the decoder's waits as the
// shell's open does.
enum class ListedUse : std::uint8_t { kDecode, kView };

// Opens `name` for reading. A directory is refused.
OpenedFile OpenListedFile(std::string_view name, ListedUse use);
// Standard input as the listed file.
OpenedFile OpenStandardInputFile();

}  // namespace fhk

#endif  // FHK_LISTER_FILE_LISTED_FILE_H_

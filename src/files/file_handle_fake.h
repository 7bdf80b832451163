// Tests only: an in-memory file handle layer with a log of every call.
//
// Linked instead of the platform's layer by fhk's stream tests, so it has
// what the streams use (no positioned reads). Files are byte strings by
// name. Each call is logged ("read 256 -> 200", "write 256", ...) so tests
// can check the exact pattern of system calls; failures are injected by
// setting the fields below. FakeFiles() is one process-wide instance;
// Reset() it at the start of each test.
#ifndef FHK_FILES_FILE_HANDLE_FAKE_H_
#define FHK_FILES_FILE_HANDLE_FAKE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fhk {

struct FakeFileSystem {
  std::map<std::string, std::string> files;
  std::vector<std::string> log;
  // The most bytes one read returns (pipes and terminals return less than
  // asked for).
  std::size_t read_chunk = 256;
  // The code the next open or create fails with (0: none), once.
  std::uint16_t open_error = 0;
  // The read with this number (1 = the first) fails with read_error.
  int failing_read = 0;
  std::uint16_t read_error = 0;
  // Bytes that writes may still add in all; a write past it is short.
  std::size_t space = static_cast<std::size_t>(-1);
  // Files opened have no size (as pipes and devices have none).
  bool unknown_size = false;
  // The code the close with this number (1 = the first) fails with.
  int failing_close = 0;
  std::uint16_t close_error = 0;

  // Forgets every file, the log, the settings and every handle.
  void Reset();
  // The log as one string, one call per line.
  std::string Log() const;
};

FakeFileSystem& FakeFiles();

}  // namespace fhk

#endif  // FHK_FILES_FILE_HANDLE_FAKE_H_

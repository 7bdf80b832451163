// What a FileHandle of the POSIX layer (file_handle_posix.cc) holds, for its
// tests: the open file's descriptor, owned by the handle.
#ifndef FHK_FILES_FILE_HANDLE_POSIX_H_
#define FHK_FILES_FILE_HANDLE_POSIX_H_

#include "files/file_handle.h"

namespace fhk {

// The descriptor of a valid handle.
int DescriptorOf(FileHandle handle);

}  // namespace fhk

#endif  // FHK_FILES_FILE_HANDLE_POSIX_H_

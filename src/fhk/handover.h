// The hand-over stage: announce the lister, start it with the new .fhk file's
// name, wait for it and for a last key, and end the process with status 0
// whatever became of the lister. No file of the program is open here.
#ifndef FHK_FHK_HANDOVER_H_
#define FHK_FHK_HANDOVER_H_

#include "common/byte_string.h"

namespace fhk {

[[noreturn]] void HandOverToLister(const ByteString& file_name);

}  // namespace fhk

#endif  // FHK_FHK_HANDOVER_H_

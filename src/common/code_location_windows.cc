#include <windows.h>

#include "common/code_location.h"

namespace fhk {

void ReadProgramCode(ProgramCode& code) {
  // The executable's own headers, mapped at its load address, list its
  // sections; the executable ones hold the program's code. An offset from
  // the load address is a relative virtual address: add the image base the
  // executable was linked for (0x140000000) to get the address that
  // `x86_64-w64-mingw32-addr2line -e fhk.exe` takes.
  auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  code.base = base;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
    if ((section[i].Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0) {
      code.Add(base + section[i].VirtualAddress, section[i].Misc.VirtualSize);
    }
  }
}

// The system's own walk, by the unwind tables every function of a 64-bit
// executable has: the frame-pointer chain would end in mingw's start-up code,
// which keeps no frame pointer.
int CaptureReturnLocations(std::uintptr_t* out, int capacity) {
  PrepareCodeLocations();
  constexpr int kMaxFrames = 62;  // what RtlCaptureStackBackTrace takes at most
  void* frames[kMaxFrames];
  int count = RtlCaptureStackBackTrace(0, kMaxFrames, frames, nullptr);
  int n = 0;
  for (int i = 0; i < count && n < capacity; ++i) {
    auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    if (!InProgramCode(address)) break;
    out[n++] = address;
  }
  return n;
}

}  // namespace fhk

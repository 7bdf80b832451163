#include <windows.h>

#include "common/code_location.h"

namespace fhk {
namespace {

struct CodeRange {
  std::uintptr_t begin;
  std::uintptr_t end;
};

constexpr int kMaxCodeRanges = 8;

// Written once by PrepareCodeLocations, read-only afterwards (also from the
// fault handler, which is installed only after it).
bool g_prepared = false;
std::uintptr_t g_image_base = 0;
CodeRange g_code[kMaxCodeRanges];
int g_code_count = 0;

}  // namespace

void PrepareCodeLocations() {
  if (g_prepared) return;
  g_prepared = true;
  // The executable's own headers, mapped at its load address, list its
  // sections; the executable ones hold the program's code.
  auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  g_image_base = base;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (int i = 0; i < nt->FileHeader.NumberOfSections && g_code_count < kMaxCodeRanges; ++i) {
    if ((section[i].Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0) {
      std::uintptr_t begin = base + section[i].VirtualAddress;
      g_code[g_code_count++] = {begin, begin + section[i].Misc.VirtualSize};
    }
  }
}

bool InProgramCode(std::uintptr_t address) {
  for (int i = 0; i < g_code_count; ++i) {
    if (address >= g_code[i].begin && address < g_code[i].end) return true;
  }
  return false;
}

// The offset from the load address (the relative virtual address): add the
// image base the executable was linked for (0x140000000) to get the
// address that `x86_64-w64-mingw32-addr2line -e fhk.exe` takes.
std::uint32_t ProgramOffset(std::uintptr_t address) {
  return static_cast<std::uint32_t>(address - g_image_base);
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

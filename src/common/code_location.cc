#include "common/code_location.h"

namespace fhk {
namespace {

// Written once by PrepareCodeLocations, read-only afterwards (also from the
// fault handler, which is installed only after it).
bool g_prepared = false;
ProgramCode g_code;

}  // namespace

void ProgramCode::Add(std::uintptr_t begin, std::uintptr_t size) {
  if (count < kMaxRanges) ranges[count++] = {begin, begin + size};
}

void PrepareCodeLocations() {
  if (g_prepared) return;
  g_prepared = true;
  ReadProgramCode(g_code);
}

bool InProgramCode(std::uintptr_t address) {
  for (int i = 0; i < g_code.count; ++i) {
    if (address >= g_code.ranges[i].begin && address < g_code.ranges[i].end) return true;
  }
  return false;
}

std::uint32_t ProgramOffset(std::uintptr_t address) {
  return static_cast<std::uint32_t>(address - g_code.base);
}

}  // namespace fhk

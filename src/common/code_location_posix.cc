#include "common/code_location_posix.h"

#include <elf.h>
#include <link.h>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>

// Set by the C library at start-up: the stack pointer as the process began,
// just below argv and the environment. Every frame of the main thread lies
// below it. (The C library's name: reserved, as its own names are.)
extern "C" void* __libc_stack_end;  // NOLINT(bugprone-reserved-identifier)

namespace fhk {
namespace {

// How far the main stack may grow below its top; 0 for no limit. Written
// once by ReadProgramCode, read-only afterwards.
std::uintptr_t g_main_stack_limit = 0;

// The stack the calling thread runs on: the main thread's from the C
// library's start-up record, any other thread's from its attributes.
void CurrentStackBounds(std::uintptr_t sp, std::uintptr_t& low, std::uintptr_t& high) {
  low = sp;
  high = 0;
  if (OnMainStack(sp)) {
    high = MainStackTop();
    return;
  }
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* addr = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
    high = reinterpret_cast<std::uintptr_t>(addr) + size;
  }
  pthread_attr_destroy(&attr);
}

}  // namespace

void ReadProgramCode(ProgramCode& code) {
  rlimit stack;
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
    g_main_stack_limit = stack.rlim_cur;
  }
  // The kernel tells where it mapped the executable's program headers; the
  // PT_PHDR entry says where they were linked, and the difference is the
  // load bias (0 for a fixed-address executable).
  auto* phdrs = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
  auto count = static_cast<int>(getauxval(AT_PHNUM));
  if (phdrs == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (phdrs[i].p_type == PT_PHDR) {
      code.base = reinterpret_cast<std::uintptr_t>(phdrs) - phdrs[i].p_vaddr;
    }
  }
  for (int i = 0; i < count; ++i) {
    const ElfW(Phdr)& ph = phdrs[i];
    if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) != 0)
      code.Add(code.base + ph.p_vaddr, ph.p_memsz);
  }
}

// Reads saved frame pointers and return addresses of other functions' frames,
// which the address sanitizer would take for out-of-bounds stack reads.
__attribute__((no_sanitize("address"))) int WalkReturnAddresses(std::uintptr_t fp,
                                                                std::uintptr_t stack_low,
                                                                std::uintptr_t stack_high,
                                                                std::uintptr_t* out, int capacity) {
  // A frame is two words: the caller's frame pointer, then the return address.
  constexpr std::uintptr_t kFrameSize = 2 * sizeof(std::uintptr_t);
  int n = 0;
  while (n < capacity) {
    if (fp < stack_low || stack_high < kFrameSize || fp > stack_high - kFrameSize ||
        fp % sizeof(std::uintptr_t) != 0) {
      break;
    }
    const auto* frame = reinterpret_cast<const std::uintptr_t*>(fp);
    std::uintptr_t caller_fp = frame[0];
    std::uintptr_t return_address = frame[1];
    if (!InProgramCode(return_address)) break;
    out[n++] = return_address;
    if (caller_fp <= fp) break;
    fp = caller_fp;
  }
  return n;
}

// Not inlined: the walk starts at this function's own frame.
[[gnu::noinline]] int CaptureReturnLocations(std::uintptr_t* out, int capacity) {
  PrepareCodeLocations();
  auto fp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  std::uintptr_t low, high;
  CurrentStackBounds(fp, low, high);
  return WalkReturnAddresses(fp, low, high, out, capacity);
}

std::uintptr_t MainStackTop() { return reinterpret_cast<std::uintptr_t>(__libc_stack_end); }

bool OnMainStack(std::uintptr_t sp) {
  std::uintptr_t top = MainStackTop();
  // The kernel keeps the whole stack limit (and a guard gap) free below the
  // main stack's top, so no other thread's stack can lie within it.
  return sp < top && (g_main_stack_limit == 0 || top - sp <= g_main_stack_limit);
}

}  // namespace fhk

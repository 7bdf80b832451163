#include "common/fault_handler.h"

#include <signal.h>
#include <ucontext.h>

#include <cstddef>

#include "common/code_location.h"
#include "common/run_time_error.h"

namespace fhk {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];

// The handler needs a stack of its own: after a stack overflow the thread's
// stack has no room left. 64 KiB is well above what the kernel needs for the
// signal frame (including AVX-512 state) plus the handler's few hundred bytes.
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char g_alt_stack[kAltStackSize];

bool g_installed = false;
struct sigaction g_previous[kSignalCount];
stack_t g_previous_alt_stack;

// A fault this far below the stack pointer still counts as the stack's own:
// a push or call writes just below it, a large frame reaches further.
constexpr std::uintptr_t kStackReach = 64 * 1024;

bool IsStackOverflow(const siginfo_t& info, std::uintptr_t sp) {
  if (info.si_signo != SIGSEGV || (info.si_code != SEGV_MAPERR && info.si_code != SEGV_ACCERR)) {
    return false;
  }
  auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
  // Memory between the stack pointer and the stack's top is always mapped,
  // so a fault there, or just below the pointer, means the stack ran out.
  return OnMainStack(sp) && address < MainStackTop() && address + kStackReach >= sp;
}

// x86 raises a general protection fault (SIGSEGV, SI_KERNEL) for a
// privileged instruction in user mode, the same as for a non-canonical
// address; only the instruction itself tells them apart. The bytes at the
// faulting address were just fetched for execution, so they are readable.
bool IsPrivilegedInstruction(const siginfo_t& info, std::uintptr_t pc) {
#if defined(__x86_64__)
  if (info.si_signo != SIGSEGV || info.si_code != SI_KERNEL || pc == 0) return false;
  const auto* code = reinterpret_cast<const unsigned char*>(pc);
  int i = 0;
  // Operand-size, address-size, segment, repeat and REX prefixes.
  auto is_prefix = [](unsigned char b) {
    return b == 0x66 || b == 0x67 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x3E ||
           b == 0x26 || b == 0x36 || b == 0x64 || b == 0x65 || (b >= 0x40 && b <= 0x4F);
  };
  while (i < 4 && is_prefix(code[i])) ++i;
  unsigned char op = code[i];
  // HLT, CLI, STI; IN and OUT (immediate and DX port); INS and OUTS.
  if (op == 0xF4 || op == 0xFA || op == 0xFB || (op >= 0xE4 && op <= 0xE7) ||
      (op >= 0xEC && op <= 0xEF) || (op >= 0x6C && op <= 0x6F)) {
    return true;
  }
  if (op != 0x0F) return false;
  unsigned char op2 = code[i + 1];
  // CLTS, INVD, WBINVD, MOV to/from control and debug registers, WRMSR, RDMSR.
  return op2 == 0x06 || op2 == 0x08 || op2 == 0x09 || (op2 >= 0x20 && op2 <= 0x23) ||
         op2 == 0x30 || op2 == 0x32;
#else
  (void)info;
  (void)pc;
  return false;
#endif
}

struct Registers {
  std::uintptr_t pc = 0;
  std::uintptr_t sp = 0;
  std::uintptr_t fp = 0;
};

Registers ReadRegisters(const void* context) {
  Registers r;
#if defined(__x86_64__)
  const auto& gregs = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
  r.pc = static_cast<std::uintptr_t>(gregs[REG_RIP]);
  r.sp = static_cast<std::uintptr_t>(gregs[REG_RSP]);
  r.fp = static_cast<std::uintptr_t>(gregs[REG_RBP]);
#else
  // Elsewhere the report names no locations but keeps its form.
  (void)context;
#endif
  return r;
}

void OnFault(int, siginfo_t* info, void* context) {
  Registers regs = ReadRegisters(context);
  FaultFacts facts{info->si_signo, info->si_code, IsStackOverflow(*info, regs.sp),
                   IsPrivilegedInstruction(*info, regs.pc)};
  std::uint16_t number = FaultNumber(facts);

  std::uintptr_t chain[kMaxReturnLocations + 1];
  int count = 0;
  if (OnMainStack(regs.sp)) {
    count = WalkReturnAddresses(regs.fp, regs.sp, MainStackTop(), chain, kMaxReturnLocations + 1);
  }
  // A fault inside a library (a string routine handed a bad pointer) is
  // reported at the nearest frame of the program itself.
  if (InProgramCode(regs.pc) || count == 0) {
    StopAtFault(number, regs.pc, chain, count < kMaxReturnLocations ? count : kMaxReturnLocations);
  }
  StopAtFault(number, chain[0], chain + 1, count - 1);
}

}  // namespace

std::uint16_t FaultNumber(const FaultFacts& fault) {
  // Codes of 0 and below mark a signal sent by a process (kill, raise,
  // sigqueue), not a fault of this one.
  if (fault.code <= 0) return 255;
  switch (fault.signal) {
    case SIGFPE:
      switch (fault.code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
          return 200;
        case FPE_FLTSUB:  // subscript out of range
          return 201;
        case FPE_FLTOVF:
          return 205;
        case FPE_FLTUND:  // the kernel reports a denormal operand as underflow
          return 206;
        case FPE_FLTRES:
        case FPE_FLTINV:
#ifdef FPE_FLTUNK
        case FPE_FLTUNK:
#endif
          return 207;
        case FPE_INTOVF:
          return 215;
        default:
          return 255;
      }
    case SIGSEGV:
      if (fault.stack_overflow) return 202;
      switch (fault.code) {
        case SEGV_MAPERR:
        case SEGV_ACCERR:
#ifdef SEGV_PKUERR
        case SEGV_PKUERR:
#endif
          return 216;
#ifdef SEGV_BNDERR
        case SEGV_BNDERR:  // a bounds check failed
          return 201;
#endif
        case SI_KERNEL:  // general protection: a privileged instruction or a bad address
          return fault.privileged_instruction ? 218 : 216;
        default:
          return 255;
      }
    case SIGILL:
      switch (fault.code) {
        case ILL_PRVOPC:
        case ILL_PRVREG:
          return 218;
        case ILL_ILLOPC:
        case ILL_ILLOPN:
        case ILL_ILLADR:
        case ILL_ILLTRP:
        case ILL_COPROC:
        case ILL_BADSTK:
          return 216;
        default:
          return 255;
      }
    case SIGBUS:
      return 217;
    default:
      return 255;
  }
}

void InstallFaultHandler() {
  if (g_installed) return;
  PrepareCodeLocations();
  stack_t alt{};
  alt.ss_sp = g_alt_stack;
  alt.ss_size = kAltStackSize;
  // Without the alternate stack a stack overflow would go unreported (the
  // kernel kills the process); the other faults are still handled.
  (void)sigaltstack(&alt, &g_previous_alt_stack);

  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // A second fault while reporting the first finds its signal blocked, and
  // the kernel then ends the process instead of entering the handler again.
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) sigaddset(&action.sa_mask, signal);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFaultSignals[i], &action, &g_previous[i]);
  g_installed = true;
}

void RemoveFaultHandler() {
  if (!g_installed) return;
  g_installed = false;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFaultSignals[i], &g_previous[i], nullptr);
  // Fails with EPERM while the handler runs on the alternate stack; the
  // process ends right after that anyway.
  (void)sigaltstack(&g_previous_alt_stack, nullptr);
}

}  // namespace fhk

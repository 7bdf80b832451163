#include "common/fault_handler_posix.h"

#include <signal.h>

#include <cstddef>

#include "common/code_location_posix.h"
#include "common/fault_cpu_posix.h"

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

void OnFault(int, siginfo_t* info, void* context) {
  FaultRegisters regs = ReadFaultRegisters(context);
  bool general_protection = info->si_signo == SIGSEGV && info->si_code == SI_KERNEL;
  SignalFault fault{info->si_signo, info->si_code, IsStackOverflow(*info, regs.sp),
                    general_protection && IsPrivilegedInstruction(regs.pc)};
  std::uintptr_t chain[kFaultChainCapacity];
  int count = 0;
  if (OnMainStack(regs.sp)) {
    count = WalkReturnAddresses(regs.fp, regs.sp, MainStackTop(), chain, kFaultChainCapacity);
  }
  ReportFault(ClassifySignalFault(fault), regs.pc, chain, count);
}

}  // namespace

FaultKind ClassifySignalFault(const SignalFault& fault) {
  // Codes of 0 and below mark a signal sent by a process (kill, raise,
  // sigqueue), not a fault of this one.
  if (fault.code <= 0) return FaultKind::kOther;
  switch (fault.signal) {
    case SIGFPE:
      switch (fault.code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
          return FaultKind::kDivisionByZero;
        case FPE_FLTSUB:  // subscript out of range
          return FaultKind::kArrayBounds;
        case FPE_FLTOVF:
          return FaultKind::kFloatOverflow;
        case FPE_FLTUND:  // the kernel reports a denormal operand as underflow
          return FaultKind::kFloatUnderflow;
        case FPE_FLTRES:
        case FPE_FLTINV:
#ifdef FPE_FLTUNK
        case FPE_FLTUNK:
#endif
          return FaultKind::kFloatOther;
        case FPE_INTOVF:
          return FaultKind::kIntegerOverflow;
        default:
          return FaultKind::kOther;
      }
    case SIGSEGV:
      if (fault.stack_overflow) return FaultKind::kStackOverflow;
      switch (fault.code) {
        case SEGV_MAPERR:
        case SEGV_ACCERR:
#ifdef SEGV_PKUERR
        case SEGV_PKUERR:
#endif
          return FaultKind::kAccessViolation;
#ifdef SEGV_BNDERR
        case SEGV_BNDERR:  // a bounds check failed
          return FaultKind::kArrayBounds;
#endif
        case SI_KERNEL:  // general protection: a privileged instruction or a bad address
          return fault.privileged_instruction ? FaultKind::kPrivilegedInstruction
                                              : FaultKind::kAccessViolation;
        default:
          return FaultKind::kOther;
      }
    case SIGILL:
      switch (fault.code) {
        case ILL_PRVOPC:
        case ILL_PRVREG:
          return FaultKind::kPrivilegedInstruction;
        case ILL_ILLOPC:
        case ILL_ILLOPN:
        case ILL_ILLADR:
        case ILL_ILLTRP:
        case ILL_COPROC:
        case ILL_BADSTK:
          return FaultKind::kIllegalInstruction;
        default:
          return FaultKind::kOther;
      }
    case SIGBUS:
      return FaultKind::kOtherError;
    default:
      return FaultKind::kOther;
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

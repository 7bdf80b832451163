#include "common/fault_handler_windows.h"

#include <windows.h>

#include "common/code_location.h"

namespace fhk {
namespace {

// The exceptions the handler reports as soon as they happen. They are the
// processor's own faults, which nothing in this program handles; taking them
// first (a vectored handler) keeps them from mingw's start-up code, whose
// catch-all handler for functions without unwind data would otherwise end
// the process quietly.
bool IsProcessorFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
      return true;
    default:
      return false;
  }
}

// The report is written by a thread of its own, made at install time: after
// a stack overflow the faulting thread has too little stack left for the
// report and the stack walk. The faulting thread hands over what it knows
// and waits; the reporter ends the process.
struct Fault {
  DWORD code;
  CONTEXT context;
  std::uintptr_t stack_low;  // the faulting thread's stack
  std::uintptr_t stack_high;
};
Fault g_fault;
HANDLE g_fault_ready = nullptr;
DWORD g_reporter_id = 0;
PVOID g_vectored = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;
bool g_installed = false;
// Set by the first fault; a second one (another thread, or the report
// itself) only waits for the first to end the process.
volatile LONG g_taken = 0;

constexpr std::uintptr_t kWordSize = sizeof(std::uintptr_t);

// The return addresses of the faulting thread, from its registers at the
// fault, by the unwind tables. A function without unwind data is a leaf that
// has not touched the stack: its return address is at the stack pointer.
int WalkFaultingStack(CONTEXT context, std::uintptr_t* out, int capacity) {
  int n = 0;
  while (n < capacity) {
    DWORD64 image_base = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
    if (function == nullptr) {
      std::uintptr_t sp = context.Rsp;
      if (sp < g_fault.stack_low || sp > g_fault.stack_high - kWordSize) break;
      context.Rip = *reinterpret_cast<const DWORD64*>(sp);
      context.Rsp += kWordSize;
    } else {
      PVOID handler_data = nullptr;
      DWORD64 establisher = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context,
                       &handler_data, &establisher, nullptr);
    }
    if (!InProgramCode(context.Rip)) break;
    out[n++] = context.Rip;
  }
  return n;
}

DWORD WINAPI Reporter(LPVOID) {
  WaitForSingleObject(g_fault_ready, INFINITE);
  std::uintptr_t chain[kFaultChainCapacity];
  int count = WalkFaultingStack(g_fault.context, chain, kFaultChainCapacity);
  ReportFault(ClassifyException(g_fault.code), g_fault.context.Rip, chain, count);
}

// Runs on the faulting thread, perhaps with hardly any stack: copies the
// facts into static memory, wakes the reporter and waits for the end.
void HandOver(const EXCEPTION_POINTERS* pointers) {
  if (InterlockedExchange(&g_taken, 1) == 0 && GetCurrentThreadId() != g_reporter_id) {
    g_fault.code = pointers->ExceptionRecord->ExceptionCode;
    g_fault.context = *pointers->ContextRecord;
    ULONG_PTR low = 0, high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    g_fault.stack_low = low;
    g_fault.stack_high = high;
    SetEvent(g_fault_ready);
  } else if (GetCurrentThreadId() == g_reporter_id) {
    // The report itself faulted: nothing more can be said.
    ExitProcess(pointers->ExceptionRecord->ExceptionCode & 0xFF);
  }
  for (;;) Sleep(INFINITE);
}

LONG WINAPI OnProcessorFault(EXCEPTION_POINTERS* pointers) {
  if (!IsProcessorFault(pointers->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  HandOver(pointers);
  return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

// Any other exception that nobody handled (a software exception raised with
// RaiseException, say) is reported the same way.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  HandOver(pointers);
  return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

}  // namespace

FaultKind ClassifyException(std::uint32_t code) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return FaultKind::kDivisionByZero;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return FaultKind::kArrayBounds;
    case EXCEPTION_STACK_OVERFLOW:
      return FaultKind::kStackOverflow;
    case EXCEPTION_FLT_OVERFLOW:
      return FaultKind::kFloatOverflow;
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      return FaultKind::kFloatUnderflow;
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:
      return FaultKind::kFloatOther;
    case EXCEPTION_INT_OVERFLOW:
      return FaultKind::kIntegerOverflow;
    case EXCEPTION_ACCESS_VIOLATION:
      return FaultKind::kAccessViolation;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return FaultKind::kIllegalInstruction;
    case EXCEPTION_PRIV_INSTRUCTION:
      return FaultKind::kPrivilegedInstruction;
    default:
      // The two top bits of an exception code are its severity; 3 is error.
      return (code >> 30) == 3 ? FaultKind::kOtherError : FaultKind::kOther;
  }
}

void InstallFaultHandler() {
  if (g_installed) return;
  PrepareCodeLocations();
  g_fault_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The reporter needs little stack: the report is built in fixed buffers.
  HANDLE reporter = CreateThread(nullptr, 64 * 1024, Reporter, nullptr,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, &g_reporter_id);
  // Without the reporter a fault ends the process the system's way, with
  // no report; the program still runs.
  if (g_fault_ready == nullptr || reporter == nullptr) return;
  CloseHandle(reporter);
  g_vectored = AddVectoredExceptionHandler(1, OnProcessorFault);
  g_previous_filter = SetUnhandledExceptionFilter(OnUnhandledException);
  g_installed = true;
}

void RemoveFaultHandler() {
  if (!g_installed) return;
  g_installed = false;
  RemoveVectoredExceptionHandler(g_vectored);
  SetUnhandledExceptionFilter(g_previous_filter);
}

}  // namespace fhk

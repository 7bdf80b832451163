/*
 * Supplies the faults that only the POSIX side can make, for the shared test that runs each in a
 * child process, and tests the POSIX handler itself. One test removes the handler and faults; the
 * other feeds made-up signal facts through classification and numbering without raising anything.
 */
#include "common/fault_handler_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "common/test_child.h"
#include "common/test_faults.h"

namespace fhk {
namespace {

FHK_FAULT void OverflowADouble() {
  // Floating-point exceptions are masked by default, and the product would quietly become
  // infinity. 1e308 * 1e10 is beyond the double range of about 1.8e308, and volatile keeps the
  // multiplication at run time.
  feenableexcept(FE_OVERFLOW);
  volatile double x = 1e308;
  x = x * 1e10;
}

// Reading a mapped page beyond the end of its (empty) file is a bus error.
FHK_FAULT void ReadPastAMappedFile() {
  char name[] = "/tmp/fhk-bus-XXXXXX";
  int fd = mkstemp(name);
  // The name goes at once, while the open descriptor keeps the file usable, so nothing is left
  // behind when the fault ends the child.
  unlink(name);
  if (ftruncate(fd, 0) != 0) return;
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED) return;
  volatile char c = *static_cast<volatile char*>(page);
  (void)c;
}

// A raised signal carries a code of 0 or below, which classifies as kOther and so gives 255, not
// the 216 of a real access violation.
FHK_FAULT void RaiseSegv() { raise(SIGSEGV); }

}  // namespace

// Outside the unnamed namespace because fault_handler_test.cc calls it.
std::vector<FaultCase> PlatformFaults() {
  return {
      {"floating-point overflow", OverflowADouble, 205, "OverflowADouble"},
      {"bus error", ReadPastAMappedFile, 217, "ReadPastAMappedFile"},
      {"signal sent, not a fault", RaiseSegv, 255, nullptr},
  };
}

namespace {

TEST(FaultHandlerTest, RemovedHandlerPutsBackTheActionFoundAtInstall) {
  ChildResult child = RunInChild([] {
    // The sanitizers' own handler would otherwise be the one put back.
    signal(SIGSEGV, SIG_DFL);
    InstallFaultHandler();
    RemoveFaultHandler();
    WriteThroughNull();
  });
  // With the default action back in place the signal itself kills the child, so there is no exit
  // status and no report.
  EXPECT_FALSE(child.exited);
  EXPECT_EQ(child.signal, SIGSEGV);
  EXPECT_TRUE(child.writes.empty());
}

// Fault kinds this processor does not raise, and signals that other
// processes send, still get their numbers.
TEST(FaultHandlerTest, NumbersForEveryKindOfFault) {
  struct Case {
    SignalFault facts;
    unsigned number;
  } cases[] = {
      {{SIGFPE, FPE_FLTDIV, false, false}, 200},   {{SIGFPE, FPE_FLTSUB, false, false}, 201},
      {{SIGFPE, FPE_FLTUND, false, false}, 206},   {{SIGFPE, FPE_FLTRES, false, false}, 207},
      {{SIGFPE, FPE_FLTINV, false, false}, 207},   {{SIGFPE, FPE_INTOVF, false, false}, 215},
      {{SIGSEGV, SEGV_ACCERR, false, false}, 216}, {{SIGSEGV, SEGV_ACCERR, true, false}, 202},
      {{SIGSEGV, SI_KERNEL, false, false}, 216},   {{SIGILL, ILL_PRVOPC, false, false}, 218},
      {{SIGILL, ILL_PRVREG, false, false}, 218},   {{SIGILL, ILL_ILLOPC, false, false}, 216},
      {{SIGBUS, BUS_ADRALN, false, false}, 217},   {{SIGFPE, SI_USER, false, false}, 255},
      {{SIGSEGV, SI_TKILL, true, false}, 255},     {{SIGTRAP, TRAP_BRKPT, false, false}, 255},
  };
  // The SI_TKILL row sets stack_overflow and still expects 255: the check for sent signals comes
  // before the look at the signal.
  for (const Case& c : cases) {
    EXPECT_EQ(FaultNumber(ClassifySignalFault(c.facts)), c.number)
        << c.facts.signal << "/" << c.facts.code;
  }
}

}  // namespace
}  // namespace fhk

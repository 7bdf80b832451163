#include <ucontext.h>

#include "common/fault_cpu_posix.h"

namespace fhk {

FaultRegisters ReadFaultRegisters(const void* context) {
  const auto& gregs = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
  FaultRegisters r;
  r.pc = static_cast<std::uintptr_t>(gregs[REG_RIP]);
  r.sp = static_cast<std::uintptr_t>(gregs[REG_RSP]);
  r.fp = static_cast<std::uintptr_t>(gregs[REG_RBP]);
  return r;
}

// x86 raises a general protection fault for a privileged instruction in user
// mode, the same as for a non-canonical address; only the instruction itself
// tells them apart.
bool IsPrivilegedInstruction(std::uintptr_t pc) {
  if (pc == 0) return false;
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
  return op2 == 0x06 || op2 == 0x08 || op2 == 0x09 || (op2 >= 0x20 && op2 <= 0x23) || op2 == 0x30 ||
         op2 == 0x32;
}

}  // namespace fhk

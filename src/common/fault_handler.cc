#include "common/fault_handler.h"

// Early version: faults keep the system's default action for now.
namespace fhk {

void InstallFaultHandler() {}
void RemoveFaultHandler() {}

}  // namespace fhk

// PerformRepair and PerformRepairIn for the dialog and start-up tests: a
// program that links the double has them in the repair's slots
// (g_repairCalls) from its start, in place of the real repair. They return
// what the test asks for, report what it says, and count their calls.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tv::test {

struct RepairDouble {
  int result = 1;
  int calls = 0;
  // What PerformRepairIn reports, as the real repair does: the need of a
  // restart only when it succeeds, another repair running, a backup left as
  // it was, the backup kept whenever one is set (also after a failure that
  // changed something); and the backup's path it got, UTF-8 ("(none)" for
  // none: beside the executable).
  int rebootRequired = 0;
  int busy = 0;
  int backupKept = 0;
  // The system's error it reports for a failure.
  DWORD error = 0;
  std::string backupPath;
  std::string location;
  // The choice of replacement it got, as a log names it ("(none)": none,
  // the default).
  std::string dns;
};

extern RepairDouble g_repair;

}  // namespace tv::test

// PerformRepair and PerformRepairIn for the dialog and start-up tests, linked
// in place of the real repair: they return what the test asks for, report
// what it says, and count their calls.
#pragma once

#include <string>

namespace tv::test {

struct RepairDouble {
  int result = 1;
  int calls = 0;
  // What PerformRepairIn reports, as the real repair does: the need of a
  // restart only when it succeeds, the backup kept whenever one is set (also
  // after a failure that changed something); and the folder it got ("(none)"
  // for a null folder).
  int rebootRequired = 0;
  std::string backupPath;
  std::string folder;
};

extern RepairDouble g_repair;

}  // namespace tv::test

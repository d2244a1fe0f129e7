#include "support/repair_double.h"

#include <cstring>

#include "repair/perform_repair.h"

namespace tv::test {
RepairDouble g_repair;
}  // namespace tv::test

int PerformRepair() { return PerformRepairIn(nullptr, nullptr); }

int PerformRepairIn(const char* backupFolder, RepairReport* report) {
  tv::test::RepairDouble& repair = tv::test::g_repair;
  ++repair.calls;
  repair.folder = backupFolder != nullptr ? backupFolder : "(none)";
  if (report != nullptr) {
    *report = RepairReport{};
    if (repair.result == 1) report->rebootRequired = repair.rebootRequired;
    std::strncpy(report->backupPath, repair.backupPath.c_str(), sizeof report->backupPath - 1);
  }
  return repair.result;
}

#include "support/repair_double.h"

#include "platform/linux/text_codec.h"
#include "repair/perform_repair.h"

namespace tv::test {

RepairDouble g_repair;

namespace {

int DoublePerformRepairIn(const BackupLocation* location, RepairReport* report, const DnsChoice* choice) {
  RepairDouble& repair = g_repair;
  ++repair.calls;
  repair.dns = choice != nullptr ? DnsChoiceName(*choice) : "(none)";
  repair.location = location != nullptr ? tv::BytesFromWide(location->path) : "(none)";
  if (report != nullptr) {
    *report = RepairReport();
    if (repair.result == 1) report->rebootRequired = repair.rebootRequired;
    report->busy = repair.busy;
    report->backupKept = repair.backupKept;
    report->error = repair.error;
    report->backupPath = tv::WideFromBytes(repair.backupPath);
  }
  return repair.result;
}

int DoublePerformRepair() { return DoublePerformRepairIn(nullptr, nullptr, nullptr); }

// Takes the repair's slots as the program starts, before any test runs.
[[maybe_unused]] const bool g_inTheSlots = [] {
  g_repairCalls = RepairCalls{&DoublePerformRepair, &DoublePerformRepairIn};
  return true;
}();

}  // namespace

}  // namespace tv::test

#include "support/repair_double.h"

#include "platform/linux/text_codec.h"
#include "repair/perform_repair.h"

namespace tv::test {
RepairDouble g_repair;
}  // namespace tv::test

int PerformRepair() { return PerformRepairIn(nullptr, nullptr); }

int PerformRepairIn(const BackupLocation* location, RepairReport* report, const DnsChoice* choice) {
  tv::test::RepairDouble& repair = tv::test::g_repair;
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

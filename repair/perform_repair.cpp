#include "repair/perform_repair.h"

#include "repair/name_server_backup.h"
#include "repair/repair_lock.h"
#include "repair/wmi_repair.h"
#include "sysinfo/windows_edition.h"

namespace {

bool AnyForTheRegistry(const NameServerBackup& backup) {
  for (const RecordedInterface& entry : backup.recorded) {
    if (entry.route == RepairRoute::kRegistry) return true;
  }
  return false;
}

// The repair itself, with the lock held.
int RepairHolding(const BackupLocation& location, const DnsChoice* choice, RepairReport* report) {
  const bool isWindows2000 = IsWindows2000Edition(GetWindowsEditionCode());
  NameServerBackup backup;
  int result = 0;
  int changed = 0;
  int rebootRequired = 0;
  if (isWindows2000) {
    result = BackupAndFixNameServers(location.longPath.c_str(), BackupMode::kRewrite, &backup, choice);
    changed = backup.changedValues;
    rebootRequired = 1;
  } else if (BackupAndFixNameServers(location.longPath.c_str(), BackupMode::kBackupOnly, &backup, choice)) {
    // Only a backup that records every interface exactly lets WMI change
    // anything, and only the adapters it records.
    HRESULT failure = S_OK;
    result = RepairThroughWmi(backup.recorded, &changed, &rebootRequired, &failure);
    backup.error = static_cast<DWORD>(failure);
    if (AnyForTheRegistry(backup)) {
      // What WMI cannot change takes effect after a restart, as on Windows 2000.
      int changedValues = 0;
      if (FixNameServersInRegistry(backup, &changedValues, &backup.error)) {
        rebootRequired = 1;
      } else {
        result = 0;
      }
      changed += changedValues;
    }
  }
  if (result != 1) report->error = backup.error;
  if (changed == 0) {
    // The repair was asked for because a rogue resolver was found: a run
    // that changed nothing has failed, and leaves the folder as it found it
    // as far as the folder still holds what it left there.
    UndoBackupFolderChange(&backup.folder);
    report->backupKept = backup.folder.kept;
    return 0;
  }
  // Another run sharing the folder may have put this run's backup aside:
  // the name then holds another run's record, and is not this run's.
  if (HoldsOwnBackup(backup.folder) == 1) {
    report->backupPath = location.path;
  } else {
    report->backupKept = 1;
  }
  if (result == 1) report->rebootRequired = rebootRequired;
  return result;
}

}  // namespace

int PerformRepair() { return PerformRepairIn(nullptr, nullptr); }

int PerformRepairIn(const BackupLocation* location, RepairReport* report, const DnsChoice* choice) {
  RepairReport ownReport;
  RepairReport& out = report != nullptr ? *report : ownReport;
  out = RepairReport();
  BackupLocation beside;
  if (location == nullptr) {
    if (LocateBackupBesideProgram(&beside) != LocationFault::kNone) return 0;
    location = &beside;
  }
  // Held from before the backup to the end.
  HANDLE lock = TakeRepairLock();
  if (lock == nullptr) {
    out.busy = 1;
    return 0;
  }
  const int result = RepairHolding(*location, choice, &out);
  ReleaseRepairLock(lock);
  return result;
}

RepairCalls g_repairCalls = {&PerformRepair, &PerformRepairIn};

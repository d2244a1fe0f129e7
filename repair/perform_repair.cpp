#include "repair/perform_repair.h"

#include <cstring>

#include "platform/win32.h"
#include "repair/name_server_backup.h"
#include "repair/wmi_repair.h"
#include "sysinfo/windows_edition.h"

const char BackupFileName[] = "dnsbckup.bak";

int GetModuleDirectory(char* destination) {
  if (destination == nullptr) return 0;
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that filled the buffer may have been cut short, and a directory
  // taken from it would be some other one.
  if (length == 0 || length >= MAX_PATH) return 0;
  path[length] = '\0';
  char* lastBackslash = std::strrchr(path, '\\');
  if (lastBackslash == nullptr) return 0;
  lastBackslash[1] = '\0';
  std::memcpy(destination, path, static_cast<size_t>(lastBackslash - path) + 2);
  return 1;
}

namespace {

// The backup's path in the folder, or beside the executable without one.
bool BuildBackupPath(const char* backupFolder, char* backupPath) {
  if (backupFolder == nullptr) {
    if (GetModuleDirectory(backupPath) == 0) return false;
  } else {
    const size_t length = std::strlen(backupFolder);
    if (length == 0 || length >= MAX_PATH - 1) return false;
    std::memcpy(backupPath, backupFolder, length + 1);
    if (backupPath[length - 1] != '\\') std::strcat(backupPath, "\\");
  }
  std::strcat(backupPath, BackupFileName);
  return true;
}

}  // namespace

int PerformRepair() { return PerformRepairIn(nullptr, nullptr); }

int PerformRepairIn(const char* backupFolder, RepairReport* report) {
  if (report != nullptr) {
    report->rebootRequired = 0;
    report->backupPath[0] = '\0';
  }
  const bool isWindows2000 = IsWindows2000Edition(GetWindowsEditionCode());
  char backupPath[kBackupPathCapacity];
  if (!BuildBackupPath(backupFolder, backupPath)) return 0;

  NameServerBackup backup;
  int result = 0;
  int changed = 0;
  int rebootRequired = 0;
  if (isWindows2000) {
    result = BackupAndFixNameServers(backupPath, 1, &backup);
    changed = backup.changedValues;
    rebootRequired = 1;
  } else if (BackupAndFixNameServers(backupPath, 0, &backup) == 1) {
    // Only a backup that records every interface exactly lets WMI change
    // anything.
    result = RepairThroughWmi(&changed, &rebootRequired);
  }
  if (changed == 0) {
    // The repair was asked for because a rogue resolver was found: a run
    // that changed nothing has failed, and leaves the folder as it found it.
    UndoBackupFolderChange(&backup.folder);
    return 0;
  }
  if (report != nullptr) {
    std::strcpy(report->backupPath, backupPath);
    if (result == 1) report->rebootRequired = rebootRequired;
  }
  return result;
}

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
  // The longest directory (259 characters), the name and its NUL.
  char backupPath[MAX_PATH - 1 + sizeof BackupFileName];
  if (!BuildBackupPath(backupFolder, backupPath)) return 0;

  int result = 0;
  if (isWindows2000) {
    result = BackupAndFixNameServers(backupPath, 1);
  } else {
    int createdBackup = 0;
    BackupAndFixNameServers(backupPath, 0, &createdBackup);
    int changedAdapters = 0;
    result = RepairThroughWmi(&changedAdapters) != 0 ? 1 : 0;
    // The file is the only record of the old settings: it goes only when it
    // is this call's own and no adapter was changed, so nothing it records
    // is lost.
    if (result == 0 && createdBackup == 1 && changedAdapters == 0) DeleteFileA(backupPath);
  }
  if (report != nullptr && result == 1) {
    report->rebootRequired = isWindows2000 ? 1 : 0;
    std::strcpy(report->backupPath, backupPath);
  }
  return result;
}

// The repair behind the dialog's Repair button.
#pragma once

#include "platform/win32.h"
#include "repair/backup_file.h"

// The backup file's name; the file lies beside the executable.
extern const char BackupFileName[];

// Backs the interfaces' resolver settings up beside the executable and
// replaces rogue resolvers: in the registry on Windows 2000, through WMI on
// every other system. Nothing is changed before the backup is written whole;
// an earlier backup is kept under the first free "dnsbckup.N.bak". Returns 1
// on success, 0 on failure; shows nothing. A run that changed nothing has
// failed, and leaves the folder as it found it.
int PerformRepair();

// What a repair did, for a caller that reports more than success or failure
// (the scripted run's exit code and log line).
struct RepairReport {
  // 1 when the new resolvers take effect only after a restart: always on the
  // registry route, on the WMI route when an adapter answered "reboot needed".
  int rebootRequired;
  // The full path of the backup this call wrote and kept (also after a
  // failure that changed something); empty when none.
  char backupPath[kBackupPathCapacity];
};

// PerformRepair with the backup written into the given existing folder
// instead of beside the executable (null: beside the executable). The report,
// when given, is filled on every path.
int PerformRepairIn(const char* backupFolder, RepairReport* report);

// Writes the executable's directory, with its trailing backslash, into the
// destination (room for at least 260 bytes). Returns 0 without writing when
// the destination is null, the path is not available or was cut short, or it
// holds no backslash.
int GetModuleDirectory(char* destination);

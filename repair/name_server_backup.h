// The backup of every interface's resolver setting, as registry-import text,
// and the rewrite of rogue settings in the registry itself (the repair on
// Windows 2000, which has no WMI method for it).
#pragma once

#include "repair/backup_file.h"

// What one call did, for the driver that decides what stays.
struct NameServerBackup {
  // The backup's folder: the file this call created and where an earlier
  // file of the same name went.
  BackupFolderChange folder;
  // Registry values that a successful write changed.
  int changedValues;
};

// Walks the interfaces under
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces
// in two passes. The first reads every interface's "NameServer" value whole
// and writes a row that restores it exactly (a deletion for an absent value)
// into a backup file at the path, created by this call (an earlier file there
// is put aside, see CreateBackupFile); a value whose row could not restore it
// exactly (another type than a plain string, control characters, a key name
// with control characters) gets no row. Only once the file is written whole,
// flushed and closed does the second pass, with fix 1, replace each rogue
// value whose row is in the file, and give an interface whose "NameServer" is
// empty or absent while "DhcpNameServer" names a rogue resolver the
// replacement as its "NameServer". A value that changed since it was recorded
// is left alone.
//
// Returns 1 when every interface was walked and recorded and, with fix 1,
// every rogue resolver found was replaced; 0 when the path is null, a key
// cannot be opened, the enumeration fails, the backup cannot be written whole
// (then nothing is changed), a value cannot be read, with fix 0 a value has no
// exact row, or with fix 1 a rogue resolver stays.
//
// The outcome, when given, says what the call did to the folder and how many
// values it changed, whatever the result.
int BackupAndFixNameServers(const char* path, int fix, NameServerBackup* pOutcome = nullptr);

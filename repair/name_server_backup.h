// The backup of every interface's resolver setting, as registry-import text,
// and the rewrite of rogue settings in the registry itself (the repair on
// Windows 2000, which has no WMI method for it).
#pragma once

#include <string>
#include <vector>

#include "repair/backup_file.h"

// What one call did, for the driver that decides what stays.
struct NameServerBackup {
  // The backup's folder: the file this call created and where an earlier
  // file of the same name went.
  BackupFolderChange folder;
  // Registry values that a successful write changed.
  int changedValues;
  // The interfaces whose "NameServer" the backup holds a row for, by the
  // names of their keys: the only ones a repair may change.
  std::vector<std::wstring> recordedInterfaces;
};

// Walks the interfaces under
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces
// in two passes, through the registry's 16-bit functions. The names of the
// interfaces are listed first; the set of them must stay as it was until the
// end of the call (the key's subkey count and last-write time say so), and
// the first pass visits each by name.
//
// The first pass reads every interface's "NameServer" value whole and writes
// a row that restores it exactly into a backup file at the path (in the
// "\\?\" form), created by this call (an earlier file there is put aside, see
// CreateBackupFile). Rows are 8-bit text in the system's code page, so a
// value or key name gets one only when its text reads back through the code
// page as exactly the same characters, and only a plain string without
// control characters has one; an absent value gets a deletion row only where
// a repair may create it ("DhcpNameServer" names a rogue resolver), and else
// none. Only once the file is written whole, flushed and closed does the
// second pass, with fix 1, replace each rogue value whose row is in the file,
// and give an interface whose "NameServer" is empty or absent while
// "DhcpNameServer" names a rogue resolver the replacement as its
// "NameServer"; each write is read back. A value that changed since it was
// recorded is left alone.
//
// Returns 1 when every interface was walked and recorded and, with fix 1,
// every rogue resolver found was replaced and reads back replaced; 0 when the
// path is null, a key cannot be opened, the listing fails, the set of
// interfaces changes, the backup cannot be written whole (then nothing is
// changed, and the folder is put back), a value cannot be read, with fix 0 a
// value that needs a row has none, or with fix 1 a rogue resolver stays.
//
// The outcome, when given, says what the call did to the folder, how many
// values it changed and which interfaces the backup records, whatever the
// result.
int BackupAndFixNameServers(const WCHAR* path, int fix, NameServerBackup* pOutcome = nullptr);

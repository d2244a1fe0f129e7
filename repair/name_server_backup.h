// The backup of every interface's resolver setting, as registry-import text,
// and the rewrite of rogue settings in the registry itself (the repair on
// Windows 2000, which has no WMI method for it).
#pragma once

#include <string>
#include <vector>

#include "repair/backup_file.h"
#include "repair/dns_choice.h"
#include "repair/registry_value.h"
#include "repair/server_replacement.h"

// How a repair changes a recorded interface.
enum class RepairRoute {
  kNone,      // not at all
  kShown,     // not at all; an adapter shows it to WMI
  kWmi,       // through WMI, which took its replacement
  kRegistry,  // in the registry (Windows 2000, or what WMI cannot change)
};

// An interface whose "NameServer" the backup holds a row for: the only kind
// a repair may change.
struct RecordedInterface {
  std::wstring name;              // its key's name
  RegistryValue nameServer;       // "NameServer" as the backup recorded it
  bool rogue = false;             // its servers in effect name a rogue resolver
  ServerReplacement replacement;  // what the choice gives it
  RepairRoute route = RepairRoute::kNone;
};

// The Interfaces key when its subkeys were listed: a subkey added or removed
// since changes its subkey count or its last-write time.
struct InterfaceSetState {
  DWORD count = 0;
  FILETIME lastWrite = {0, 0};
};

// Whether a walk only writes the backup, or also rewrites the rogue
// settings it recorded (Windows 2000, which has no WMI method for it).
enum class BackupMode { kBackupOnly, kRewrite };

// What one call did, for the driver that decides what stays.
struct NameServerBackup {
  // The backup's folder: the file this call created and where an earlier
  // file of the same name went.
  BackupFolderChange folder;
  // Registry values that a successful write changed.
  int changedValues;
  // The interfaces the backup holds a row for, in the order of the walk.
  std::vector<RecordedInterface> recorded;
  // The set of interfaces the walk saw.
  InterfaceSetState set;
  // The system's error for the first call that failed (a Win32 error code);
  // 0 when none did, as when a value changed or a rogue one has no row.
  DWORD error = 0;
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
// second pass, in kRewrite, give each interface whose servers in effect name
// a rogue resolver (its "NameServer", or where that is empty or absent, its
// "DhcpNameServer") and whose row is in the file the replacement the choice
// makes for it (ReplacementFor) as its "NameServer": the servers joined by
// commas, or an empty text to go back to DHCP. Each write is read back and
// must give exactly that. A value that changed since it was recorded is
// left alone, and so is an interface the choice would leave without a
// resolver it can use.
//
// True when every interface was walked and recorded and, in kRewrite,
// every rogue resolver found was replaced and reads back replaced; false when the
// path is null, a key cannot be opened, the listing fails, the set of
// interfaces changes, the backup cannot be written whole (then nothing is
// changed, and the folder is put back), a value cannot be read, in
// kBackupOnly a value that needs a row has none, or in kRewrite a rogue
// resolver stays.
//
// The outcome, when given, says what the call did to the folder, how many
// values it changed and which interfaces the backup records, with their
// replacements, whatever the result.
bool BackupAndFixNameServers(const WCHAR* path, BackupMode mode, NameServerBackup* pOutcome = nullptr,
                             const DnsChoice* choice = nullptr);

// The same with the mode as a flag: exactly 1 rewrites; 1 or 0 for the result.
inline int BackupAndFixNameServers(const WCHAR* path, int fix, NameServerBackup* pOutcome = nullptr,
                                   const DnsChoice* choice = nullptr) {
  return BackupAndFixNameServers(path, fix == 1 ? BackupMode::kRewrite : BackupMode::kBackupOnly, pOutcome, choice) ? 1
                                                                                                                    : 0;
}

// The second pass for the interfaces of a backup-only walk that WMI cannot
// change (route kRegistry: an adapter that is not IP-enabled, or an
// interface no adapter shows): each gets its replacement in the registry,
// as on Windows 2000, while the set of interfaces is still the one the walk
// saw and its value still the one recorded; each write is read back.
// True when every one reads back replaced; pChanged, when given, receives
// the number of values changed, and pError, when given and still 0, the
// error of the first call that failed.
bool FixNameServersInRegistry(const NameServerBackup& backup, int* pChanged = nullptr, DWORD* pError = nullptr);

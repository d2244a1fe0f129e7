// The repair behind the dialog's Repair button.
#pragma once

#include <string>

#include "platform/win32.h"
#include "repair/backup_location.h"
#include "repair/dns_choice.h"

// Backs the interfaces' resolver settings up beside the executable and
// replaces rogue resolvers: in the registry on Windows 2000, through WMI on
// every other system. Nothing is changed before the backup is written whole;
// an earlier backup is kept under the first free "dnsbckup.N.bak". Returns 1
// on success, 0 on failure (also when another repair is running); shows
// nothing. A run that changed nothing has failed, and leaves the folder as it
// found it.
int PerformRepair();

// What a repair did, for a caller that reports more than success or failure
// (the scripted run's exit code and log line).
struct RepairReport {
  // 1 when the new resolvers take effect only after a restart: always on the
  // registry route, on the WMI route when an adapter answered "reboot needed"
  // or a setting was repaired in the registry (an adapter not IP-enabled).
  int rebootRequired;
  // 1 when another repair was running on this PC: nothing was done.
  int busy;
  // 1 when the backup's name no longer held what this run left there
  // (another run sharing the folder put it aside): a run that changed
  // nothing then left every file as it was, and none is named here.
  int backupKept;
  // The full path of the backup this call wrote and kept (also after a
  // failure that changed something), while it is still there; empty when
  // none.
  std::wstring backupPath;
  // When the repair failed because a call to the system failed: that call's
  // error, a Win32 error code or an HRESULT (the first that failed); else 0.
  DWORD error;
};

// PerformRepair with the backup at the given location instead of beside the
// executable (null: beside the executable), and what the choice puts in
// place of a rogue setting (null: the two public resolvers). On the WMI
// route, a setting WMI cannot change (an adapter that is not IP-enabled, or
// an interface no adapter shows) is repaired in the registry, as on Windows
// 2000. The report, when given, is filled on every path.
int PerformRepairIn(const BackupLocation* location, RepairReport* report, const DnsChoice* choice = nullptr);

// The repair as the dialog and the scripted run reach it: one slot per
// entry, holding the two above unless a test put its own in, as tests do
// with the system calls.
struct RepairCalls {
  int (*PerformRepair)();
  int (*PerformRepairIn)(const BackupLocation* location, RepairReport* report, const DnsChoice* choice);
};
extern RepairCalls g_repairCalls;

// The codes the program ends with, in one table: the state of the PC after a
// scripted run, or why nothing could be done. The platform says which
// convention it follows (script_conventions.h); the numbers are here.
#pragma once

#include "platform/script_conventions.h"

namespace tv {

constexpr int kExitClean = 0;
constexpr int kExitAffected = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitUnusable = 3;  // the log cannot be opened, or the backup folder is no folder
// A repair that takes effect after a restart ends with Windows'
// ERROR_SUCCESS_REBOOT_REQUIRED, which distribution systems understand.
constexpr int kExitRebootRequired = 3010;
// Another repair is running (ERROR_INSTALL_ALREADY_RUNNING, which
// distribution systems retry later).
constexpr int kExitBusy = 1618;
// Wrong switches: ERROR_INVALID_PARAMETER, which distribution systems know,
// or EX_USAGE of <sysexits.h>.
constexpr int kExitUsageErrorWindows = 87;
constexpr int kExitUsageErrorSysexits = 64;
// The program needed a window and has no window system to show it in:
// EX_UNAVAILABLE of <sysexits.h>.
constexpr int kExitNoWindowSystem = 69;

constexpr int UsageErrorExit(ExitCodes codes) {
  return codes == ExitCodes::kWindows ? kExitUsageErrorWindows : kExitUsageErrorSysexits;
}

}  // namespace tv

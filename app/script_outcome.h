// What a scripted run tells its caller: the outcome word of its log line and
// its exit code, from the verdict of the check and what a repair did.
#pragma once

namespace tv {

enum class Verdict { kClean, kAffected, kUnreadable };

enum class RepairResult {
  kNotRun,  // a check, or a repair with nothing (or nothing readable) to repair
  kSucceeded,
  kFailed,
  kBusy,  // another repair was running on the PC; nothing was done
};

// Exit codes. A repair that takes effect after a restart ends with Windows'
// ERROR_SUCCESS_REBOOT_REQUIRED, which distribution systems understand.
constexpr int kExitClean = 0;
constexpr int kExitAffected = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitUnusable = 3;  // the log cannot be opened, or the backup folder is no folder
constexpr int kExitRebootRequired = 3010;
// Another repair is running (ERROR_INSTALL_ALREADY_RUNNING, which
// distribution systems retry later).
constexpr int kExitBusy = 1618;

struct ScriptOutcome {
  const char* outcome;  // "none", "repaired", "reboot", "failed" or "busy"
  int exitCode;         // the state afterwards
};

ScriptOutcome DecideOutcome(Verdict verdict, RepairResult repair, bool rebootRequired);

// "clean", "affected" or "unreadable".
const char* VerdictName(Verdict verdict);

}  // namespace tv

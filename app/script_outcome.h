// What a scripted run tells its caller: the outcome word of its log line and
// its exit code, from the verdict of the check and what a repair did.
#pragma once

#include "app/exit_codes.h"

namespace tv {

enum class Verdict { kClean, kAffected, kUnreadable };

enum class RepairResult {
  kNotRun,  // a check, or a repair with nothing (or nothing readable) to repair
  kSucceeded,
  kFailed,
  kBusy,  // another repair was running on the PC; nothing was done
};

// What a repair came to; kNone when none ran.
enum class Outcome { kNone, kRepaired, kReboot, kFailed, kBusy };

struct ScriptOutcome {
  Outcome outcome;
  int exitCode;  // the state afterwards
};

ScriptOutcome DecideOutcome(Verdict verdict, RepairResult repair, bool rebootRequired);

// "clean", "affected" or "unreadable".
const char* VerdictName(Verdict verdict);

// The log line's word: "none", "repaired", "reboot", "failed" or "busy".
const char* OutcomeName(Outcome outcome);

}  // namespace tv

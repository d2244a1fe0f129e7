#include "app/script_outcome.h"

namespace tv {

ScriptOutcome DecideOutcome(Verdict verdict, RepairResult repair, bool rebootRequired) {
  switch (repair) {
    case RepairResult::kSucceeded:
      // Repaired and in effect now, or only after the restart.
      return rebootRequired ? ScriptOutcome{"reboot", kExitRebootRequired} : ScriptOutcome{"repaired", kExitClean};
    case RepairResult::kFailed:
      // Nothing lost, but the rogue resolvers are still there.
      return ScriptOutcome{"failed", kExitAffected};
    case RepairResult::kBusy:
      // Nothing done; a later run will find the PC repaired or repair it.
      return ScriptOutcome{"busy", kExitBusy};
    case RepairResult::kNotRun: break;
  }
  switch (verdict) {
    case Verdict::kClean: return ScriptOutcome{"none", kExitClean};
    case Verdict::kAffected: return ScriptOutcome{"none", kExitAffected};
    case Verdict::kUnreadable: break;
  }
  return ScriptOutcome{"none", kExitUnreadable};
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kClean: return "clean";
    case Verdict::kAffected: return "affected";
    case Verdict::kUnreadable: break;
  }
  return "unreadable";
}

}  // namespace tv

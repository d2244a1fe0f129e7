#include "app/script_outcome.h"

namespace tv {

ScriptOutcome DecideOutcome(Verdict verdict, RepairResult repair, bool rebootRequired) {
  switch (repair) {
    case RepairResult::kSucceeded:
      // Repaired and in effect now, or only after the restart.
      return rebootRequired ? ScriptOutcome{Outcome::kReboot, kExitRebootRequired}
                            : ScriptOutcome{Outcome::kRepaired, kExitClean};
    case RepairResult::kFailed:
      // Nothing lost, but the rogue resolvers are still there.
      return ScriptOutcome{Outcome::kFailed, kExitAffected};
    case RepairResult::kBusy:
      // Nothing done; a later run will find the PC repaired or repair it.
      return ScriptOutcome{Outcome::kBusy, kExitBusy};
    case RepairResult::kNotRun: break;
  }
  switch (verdict) {
    case Verdict::kClean: return ScriptOutcome{Outcome::kNone, kExitClean};
    case Verdict::kAffected: return ScriptOutcome{Outcome::kNone, kExitAffected};
    case Verdict::kUnreadable: break;
  }
  return ScriptOutcome{Outcome::kNone, kExitUnreadable};
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kClean: return "clean";
    case Verdict::kAffected: return "affected";
    case Verdict::kUnreadable: break;
  }
  return "unreadable";
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRepaired: return "repaired";
    case Outcome::kReboot: return "reboot";
    case Outcome::kFailed: return "failed";
    case Outcome::kBusy: return "busy";
    case Outcome::kNone: break;
  }
  return "none";
}

}  // namespace tv

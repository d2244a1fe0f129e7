#include "app/scripted_run.h"

#include <vector>

#include "app/code_page_text.h"
#include "app/log_line.h"
#include "app/run_log.h"
#include "app/summary_line.h"
#include "detect/resolver_check.h"
#include "platform/scoped_handle.h"
#include "platform/script_conventions.h"
#include "platform/win32.h"
#include "repair/perform_repair.h"
#include "tolvane_version.h"

namespace tv {
namespace {

std::string Utf8(const std::wstring& text) { return NarrowText(CP_UTF8, text); }

std::string ErrorText(DWORD error) { return " (error " + std::to_string(error) + ")"; }

// The backup's location in the folder, which must exist. Any name the file
// system takes will do, as long as the backup's path fits the system's
// longest.
bool LocateBackupFolder(const std::wstring& folder, BackupLocation* location, std::string* why) {
  const LocationFault fault = LocateBackupIn(folder, location);
  if (fault == LocationFault::kNone) return true;
  *why = ConsoleText([&] {
    return "the backup folder " + Utf8(folder) +
           (fault == LocationFault::kNoFolder ? " is not an existing folder"
                                              : " has too long a path for the backup's name");
  });
  return false;
}

std::string ComputerName() {
  WCHAR name[256];
  DWORD size = sizeof name / sizeof name[0];
  if (!GetComputerNameW(name, &size)) return std::string();
  return Utf8(std::wstring(name, size));
}

// What the check found: the verdict, the resolvers in use, and every rogue
// one, in use or set on an interface. A verdict of neither clean nor
// affected (an interface's setting could not be read) is told as
// unreadable: the resolvers could not all be read. What could not be read
// comes with the system's error.
void Check(RunRecord* record) {
  const ResolverCheck check = CheckResolvers(CheckExtent::kEveryResolver);
  record->resolvers = check.live;
  record->rogue = check.rogue;
  switch (check.verdict) {
    case ResolverVerdict::kClean: record->verdict = Verdict::kClean; break;
    case ResolverVerdict::kAffected: record->verdict = Verdict::kAffected; break;
    case ResolverVerdict::kUndecided:
    case ResolverVerdict::kUnreadable:
      record->verdict = Verdict::kUnreadable;
      record->error = check.error;
      break;
  }
}

}  // namespace

ScriptRunResult RunScript(const ScriptRequest& request) {
  BackupLocation backupLocation;
  std::string why;
  if (request.hasBackup && !LocateBackupFolder(request.backupFolder, &backupLocation, &why)) {
    return ScriptRunResult{kExitUnusable, std::string(), why};
  }
  const char* const lineEnd = kScriptConventions.lineEnd;
  const std::string header = FormatLogHeader(lineEnd);
  HANDLE opened = INVALID_HANDLE_VALUE;
  const LogOpening opening = request.hasLog ? OpenRunLog(request.logPath, header, &opened) : LogOpening::kOpened;
  const DWORD openError = GetLastError();
  // Closed when the run ends, whichever way.
  const ScopedFile log(opened);
  switch (opening) {
    case LogOpening::kOpened: break;
    case LogOpening::kFailed:
      return ScriptRunResult{kExitUnusable, std::string(), ConsoleText([&] {
                               return "cannot open the log file " + Utf8(request.logPath) + ErrorText(openError);
                             })};
    case LogOpening::kNotAFile:
      return ScriptRunResult{kExitUnusable, std::string(),
                             ConsoleText([&] { return "the log file " + Utf8(request.logPath) + " is not a file"; })};
    case LogOpening::kNotALog:
      return ScriptRunResult{kExitUnusable, std::string(), ConsoleText([&] {
                               return "the log file " + Utf8(request.logPath) +
                                      " is not a tolvane log: its first line is not the header";
                             })};
  }

  RunRecord record;
  record.action = request.action;
  record.version = TV_VERSION_TEXT;
  record.dns = DnsChoiceName(request.dns);
  Check(&record);
  RepairResult repair = RepairResult::kNotRun;
  bool rebootRequired = false;
  if (request.action == ScriptAction::kRepair && record.verdict == Verdict::kAffected) {
    RepairReport report;
    const int repaired =
        g_repairCalls.PerformRepairIn(request.hasBackup ? &backupLocation : nullptr, &report, &request.dns);
    repair = repaired == 1 ? RepairResult::kSucceeded : report.busy == 1 ? RepairResult::kBusy : RepairResult::kFailed;
    rebootRequired = report.rebootRequired == 1;
    record.backup = Utf8(report.backupPath);
    record.backupKept = report.backupKept == 1;
    if (repair == RepairResult::kFailed) record.error = report.error;
  }
  record.outcome = DecideOutcome(record.verdict, repair, rebootRequired);

  ScriptRunResult result{record.outcome.exitCode, FormatSummaryLine(record, request.dns), std::string()};
  if (!log) return result;
  // The time and the host are the log line's alone.
  GetSystemTime(&record.time);
  record.host = ComputerName();
  // The exit code still tells the state of the system, which is what a
  // caller acts on; a lost line is said where it can be.
  switch (AppendRunLine(log.get(), header, FormatLogLine(record, lineEnd), lineEnd)) {
    case LogAppending::kAppended: break;
    case LogAppending::kFailed: {
      const DWORD error = GetLastError();
      result.error =
          ConsoleText([&] { return "cannot write to the log file " + Utf8(request.logPath) + ErrorText(error); });
      break;
    }
    case LogAppending::kNotALog:
      result.error = ConsoleText([&] {
        return "the log file " + Utf8(request.logPath) + " is no longer a tolvane log: its line was not written";
      });
      break;
  }
  return result;
}

}  // namespace tv

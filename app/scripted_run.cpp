#include "app/scripted_run.h"

#include <vector>

#include "app/code_page_text.h"
#include "app/log_line.h"
#include "app/summary_line.h"
#include "detect/system_dns_list.h"
#include "platform/script_conventions.h"
#include "platform/win32.h"
#include "repair/perform_repair.h"

namespace tv {
namespace {

// Closes the log when the run ends, whichever way.
class ScopedFile {
 public:
  explicit ScopedFile(HANDLE handle) : handle_(handle) {}
  ~ScopedFile() {
    if (*this) CloseHandle(handle_);
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

std::string Utf8(const std::wstring& text) { return NarrowText(CP_UTF8, text); }

std::string ErrorText(DWORD error) { return " (error " + std::to_string(error) + ")"; }

// The backup's location in the folder, which must exist. Any name the file
// system takes will do, as long as the backup's path fits the system's
// longest.
bool LocateBackupFolder(const std::wstring& folder, BackupLocation* location, std::string* why) {
  switch (LocateBackupIn(folder, location)) {
    case LocationFault::kNone: return true;
    case LocationFault::kNoFolder:
      *why = "the backup folder " + Utf8(folder) + " is not an existing folder";
      return false;
    case LocationFault::kTooLong: break;
  }
  *why = "the backup folder " + Utf8(folder) + " has too long a path for the backup's name";
  return false;
}

// The log, opened to append: every write lands at the end of the file
// whatever else writes to it. Others may read it meanwhile, and may write
// too: many PCs logging into one file on a share must not lock each other
// out, and since each run writes its line with one call on an append-only
// handle, lines never interleave.
HANDLE OpenLog(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteWholeLine(HANDLE log, const std::string& line) {
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(line.size());
  return WriteFile(log, line.data(), size, &written, nullptr) != FALSE && written == size;
}

std::string ComputerName() {
  WCHAR name[256];
  DWORD size = sizeof name / sizeof name[0];
  if (!GetComputerNameW(name, &size)) return std::string();
  return Utf8(std::wstring(name, size));
}

// What the check found: the verdict, every resolver and the rogue ones.
void Check(RunRecord* record) {
  std::vector<ConfiguredDnsServer> servers;
  if (ListSystemDnsServers(&servers) != 1) {
    record->verdict = Verdict::kUnreadable;
    return;
  }
  for (const ConfiguredDnsServer& server : servers) {
    record->resolvers.push_back(server.address);
    if (server.rogue) record->rogue.push_back(server.address);
  }
  record->verdict = record->rogue.empty() ? Verdict::kClean : Verdict::kAffected;
}

}  // namespace

ScriptRunResult RunScript(const ScriptRequest& request) {
  BackupLocation backupLocation;
  std::string why;
  if (request.hasBackup && !LocateBackupFolder(request.backupFolder, &backupLocation, &why)) {
    return ScriptRunResult{kExitUnusable, std::string(), why};
  }
  ScopedFile log(request.hasLog ? OpenLog(request.logPath) : INVALID_HANDLE_VALUE);
  if (request.hasLog && !log) {
    const DWORD error = GetLastError();
    return ScriptRunResult{kExitUnusable, std::string(),
                           "cannot open the log file " + Utf8(request.logPath) + ErrorText(error)};
  }

  RunRecord record;
  record.action = request.action;
  Check(&record);
  RepairResult repair = RepairResult::kNotRun;
  bool rebootRequired = false;
  if (request.action == ScriptAction::kRepair && record.verdict == Verdict::kAffected) {
    RepairReport report;
    const int repaired = PerformRepairIn(request.hasBackup ? &backupLocation : nullptr, &report);
    repair = repaired == 1 ? RepairResult::kSucceeded : report.busy == 1 ? RepairResult::kBusy : RepairResult::kFailed;
    rebootRequired = report.rebootRequired == 1;
    record.backup = Utf8(report.backupPath);
    record.backupKept = report.backupKept == 1;
  }
  record.outcome = DecideOutcome(record.verdict, repair, rebootRequired);

  ScriptRunResult result{record.outcome.exitCode, FormatSummaryLine(record), std::string()};
  if (!log) return result;
  // The time and the host are the log line's alone.
  GetSystemTime(&record.time);
  record.host = ComputerName();
  if (!WriteWholeLine(log.get(), FormatLogLine(record, kScriptConventions.lineEnd))) {
    // The exit code still tells the state of the system, which is what a
    // caller acts on; the lost line is said where it can be.
    const DWORD error = GetLastError();
    result.error = "cannot write to the log file " + Utf8(request.logPath) + ErrorText(error);
  }
  return result;
}

}  // namespace tv

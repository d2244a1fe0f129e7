// A scripted check or repair against the system's doubles: the resolvers
// from a file of the test's own, the repair as the test says, the log on
// disk, and the calls that matter watched in order.
#include "app/scripted_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/fake_code_page.h"
#include "fakes/fake_registry.h"
#include "platform/linux/text_codec.h"
#include "support/fresh_state.h"
#include "support/repair_double.h"
#include "support/resolver_file.h"
#include "support/row_name.h"
#include "support/scripted_system.h"
#include "support/temp_directory.h"
#include "tolvane_version.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

const char kClean[] = "nameserver 8.8.8.8\nnameserver 8.8.4.4\n";
const char kRogue[] = "nameserver 8.8.8.8\nnameserver 85.255.112.36\n";

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The log's first line.
const std::string kHeader =
    "time\thost\taction\tverdict\tresolvers\trogue\toutcome\texit\tbackup\tversion\tdns\terror\n";

// The golden line of this fixture's clock, computer and program.
std::string Line(const char* action, const char* verdict, const char* resolvers, const char* rogue, const char* outcome,
                 int exitCode, const std::string& backup, const char* error = "") {
  return std::string("2024-05-01T12:34:56Z\tPC-0042\t") + action + "\t" + verdict + "\t" + resolvers + "\t" + rogue +
         "\t" + outcome + "\t" + std::to_string(exitCode) + "\t" + backup + "\t" + TV_VERSION_TEXT + "\tdefault\t" +
         error + "\n";
}

// Why the stand-in's GetNetworkParams cannot read a missing resolver file:
// ERROR_NO_DATA.
const char kNoData[] = "0x000000E8";

class ScriptedRunTest : public ::testing::Test {
 protected:
  ScriptRequest Request(ScriptAction action) {
    ScriptRequest request;
    request.action = action;
    request.hasLog = true;
    request.logPath = Wide(log);
    return request;
  }

  FreshState<g_repair> repair_;
  TempDirectory dir;
  std::string log = dir.File("dns checks.log");
  ScopedResolverFile resolvers;
  ScriptedSystem system;
};

struct RunRow {
  const char* name;
  ScriptAction action;
  const char* resolvers;  // null: the file cannot be read
  int repairResult;
  int reboot;
  const char* backup;  // what the repair reports it kept
  int exitCode;
  int repairs;
  std::string line;
  const char* summary;
  int busy = 0;           // the repair found another one running
  int backupKept = 0;     // the repair left its backup, whose name another run took over
  DWORD repairError = 0;  // the system's error the repair reports
};

const char kBackup[] = "Z:\\srv\\backups\\dnsbckup.bak";

// The log that a double puts something else in place of.
std::string g_replacedLog;

const RunRow kRows[] = {
    {.name = "CheckClean",
     .action = ScriptAction::kCheck,
     .resolvers = kClean,
     .repairResult = 1,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 0,
     .repairs = 0,
     .line = Line("check", "clean", "8.8.8.8,8.8.4.4", "", "none", 0, ""),
     .summary = "clean: no rogue resolver among 8.8.8.8, 8.8.4.4"},
    {.name = "CheckAffected",
     .action = ScriptAction::kCheck,
     .resolvers = kRogue,
     .repairResult = 1,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 1,
     .repairs = 0,
     .line = Line("check", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "none", 1, ""),
     .summary = "affected: 85.255.112.36 is a rogue resolver"},
    {.name = "CheckUnreadable",
     .action = ScriptAction::kCheck,
     .resolvers = nullptr,
     .repairResult = 1,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 2,
     .repairs = 0,
     .line = Line("check", "unreadable", "", "", "none", 2, "", kNoData),
     .summary = "unreadable: the configured DNS resolvers could not be read"},
    {.name = "RepairClean",
     .action = ScriptAction::kRepair,
     .resolvers = kClean,
     .repairResult = 1,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 0,
     .repairs = 0,
     .line = Line("repair", "clean", "8.8.8.8,8.8.4.4", "", "none", 0, ""),
     .summary = "clean: no rogue resolver among 8.8.8.8, 8.8.4.4"},
    {.name = "RepairUnreadable",
     .action = ScriptAction::kRepair,
     .resolvers = nullptr,
     .repairResult = 1,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 2,
     .repairs = 0,
     .line = Line("repair", "unreadable", "", "", "none", 2, "", kNoData),
     .summary = "unreadable: the configured DNS resolvers could not be read"},
    {.name = "RepairedNow",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 1,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 0,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "repaired", 0, kBackup),
     .summary = "repaired: 85.255.112.36 replaced by the public resolvers; the old settings are in "
                "Z:\\srv\\backups\\dnsbckup.bak"},
    {.name = "RepairedAfterRestart",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 1,
     .reboot = 1,
     .backup = kBackup,
     .exitCode = 3010,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "reboot", 3010, kBackup),
     .summary = "repaired, restart needed: 85.255.112.36 replaced by the public resolvers; the old settings are in "
                "Z:\\srv\\backups\\dnsbckup.bak"},
    // A repair that failed having changed nothing kept no backup.
    {.name = "RepairFailed",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 0,
     .reboot = 1,
     .backup = "",
     .exitCode = 1,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "failed", 1, ""),
     .summary = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver"},
    // The system's word on a failed repair goes in the log: a Win32 error,
    // or an HRESULT from WMI.
    {.name = "RepairFailedWithAWin32Error",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 0,
     .reboot = 0,
     .backup = "",
     .exitCode = 1,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "failed", 1, "", "0x00000005"),
     .summary = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver",
     .repairError = ERROR_ACCESS_DENIED},
    {.name = "RepairFailedWithAnHresult",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 0,
     .reboot = 0,
     .backup = kBackup,
     .exitCode = 1,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "failed", 1, kBackup, "0x80041003"),
     .summary = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver; the old settings are in "
                "Z:\\srv\\backups\\dnsbckup.bak",
     .repairError = static_cast<DWORD>(0x80041003)},
    // A repair that changed something before it failed kept its backup: the
    // line names it, and the state is still affected.
    {.name = "RepairFailedAfterAChange",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 0,
     .reboot = 1,
     .backup = kBackup,
     .exitCode = 1,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "failed", 1, kBackup),
     .summary = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver; the old settings are in "
                "Z:\\srv\\backups\\dnsbckup.bak"},
    // Another repair runs on the PC: nothing done, and a code distribution
    // systems retry.
    {.name = "RepairBusy",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 0,
     .reboot = 0,
     .backup = "",
     .exitCode = 1618,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "busy", 1618, ""),
     .summary = "busy: another repair is running on this PC; 85.255.112.36 is still a rogue resolver",
     .busy = 1},
    {.name = "RepairFailedWithItsBackupKept",
     .action = ScriptAction::kRepair,
     .resolvers = kRogue,
     .repairResult = 0,
     .reboot = 0,
     .backup = "",
     .exitCode = 1,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "failed", 1, ""),
     .summary = "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver; its backup was kept, as "
                "another run had taken over its name",
     .backupKept = 1},
};

class RunRows : public ScriptedRunTest, public ::testing::WithParamInterface<RunRow> {};

TEST_P(RunRows, EndWithTheStateAndOneLogLine) {
  const RunRow& row = GetParam();
  if (row.resolvers != nullptr) {
    resolvers.Write(row.resolvers);
  } else {
    SetResolverConfigPaths(dir.File("missing.conf").c_str(), nullptr, nullptr);
  }
  g_repair.result = row.repairResult;
  g_repair.rebootRequired = row.reboot;
  g_repair.backupPath = row.backup;
  g_repair.busy = row.busy;
  g_repair.backupKept = row.backupKept;
  g_repair.error = row.repairError;

  const ScriptRunResult result = RunScript(Request(row.action));
  EXPECT_EQ(result.exitCode, row.exitCode);
  EXPECT_EQ(g_repair.calls, row.repairs);
  if (row.repairs > 0) {
    EXPECT_EQ(g_repair.location, "(none)") << "without /backup, beside the executable";
    EXPECT_EQ(g_repair.dns, "default") << "without /dns, the public resolvers";
  }
  EXPECT_EQ(ReadWholeFile(log), kHeader + row.line);
  EXPECT_EQ(result.summary, row.summary);
  EXPECT_EQ(result.error, "");
}

INSTANTIATE_TEST_SUITE_P(Runs, RunRows, ::testing::ValuesIn(kRows), RowName());

// The check covers every adapter, connected or not: the log's resolvers are
// those in use, its rogue ones every rogue address found, once, in use first.
struct AdapterRow {
  const char* name;
  ScriptAction action;
  std::vector<FakeInterface> interfaces;
  int exitCode;
  int repairs;
  std::string line;
  const char* summary;
};

FakeInterface Adapter(const char* name, std::optional<std::wstring> nameServer,
                      std::optional<std::wstring> dhcp = std::nullopt) {
  return FakeInterface{.name = name, .nameServer = std::move(nameServer), .dhcpNameServer = std::move(dhcp)};
}

FakeInterface UnreadableAdapter(const char* name) {
  FakeInterface item = Adapter(name, Sz("10.0.0.1"));
  item.queryResult = ERROR_ACCESS_DENIED;
  return item;
}

const AdapterRow kAdapterRows[] = {
    {.name = "RogueOnADisconnectedAdapter",
     .action = ScriptAction::kCheck,
     .interfaces = {Adapter("{a}", Sz("8.8.8.8")), Adapter("{b}", Sz("10.0.0.1,85.255.112.36"))},
     .exitCode = 1,
     .repairs = 0,
     .line = Line("check", "affected", "8.8.8.8,8.8.4.4", "85.255.112.36", "none", 1, ""),
     .summary = "affected: 85.255.112.36 is a rogue resolver"},
    {.name = "RogueOnesInTheOrderFoundAndOnce",
     .action = ScriptAction::kCheck,
     .interfaces = {Adapter("{a}", Sz("64.28.176.1 85.255.112.36")), Adapter("{b}", Sz(""), Sz("67.210.0.1")),
                    Adapter("{c}", Sz("10.0.0.1"), Sz("93.188.160.1")), Adapter("{d}", Sz("64.28.176.1"))},
     .exitCode = 1,
     .repairs = 0,
     .line = Line("check", "affected", "8.8.8.8,8.8.4.4", "64.28.176.1,85.255.112.36,67.210.0.1", "none", 1, ""),
     .summary = "affected: 64.28.176.1, 85.255.112.36, 67.210.0.1 are rogue resolvers"},
    {.name = "EveryAdapterClean",
     .action = ScriptAction::kCheck,
     .interfaces = {Adapter("{a}", Sz("192.168.1.1")), Adapter("{b}", std::nullopt, Sz("10.0.0.1")),
                    Adapter("{c}", Sz("10.0.0.2"), Sz("85.255.112.36"))},
     .exitCode = 0,
     .repairs = 0,
     .line = Line("check", "clean", "8.8.8.8,8.8.4.4", "", "none", 0, ""),
     .summary = "clean: no rogue resolver among 8.8.8.8, 8.8.4.4"},
    // Neither clean nor affected: told as resolvers that could not be read.
    {.name = "AnAdapterSettingUnreadable",
     .action = ScriptAction::kCheck,
     .interfaces = {Adapter("{a}", Sz("192.168.1.1")), UnreadableAdapter("{b}")},
     .exitCode = 2,
     .repairs = 0,
     .line = Line("check", "unreadable", "8.8.8.8,8.8.4.4", "", "none", 2, "", "0x00000005"),
     .summary = "unreadable: the configured DNS resolvers could not be read"},
    {.name = "RepairOfARogueOnADisconnectedAdapter",
     .action = ScriptAction::kRepair,
     .interfaces = {Adapter("{a}", std::nullopt, Sz("85.255.112.36"))},
     .exitCode = 0,
     .repairs = 1,
     .line = Line("repair", "affected", "8.8.8.8,8.8.4.4", "85.255.112.36", "repaired", 0, kBackup),
     .summary = "repaired: 85.255.112.36 replaced by the public resolvers; the old settings are in "
                "Z:\\srv\\backups\\dnsbckup.bak"},
};

class AdapterRuns : public ScriptedRunTest, public ::testing::WithParamInterface<AdapterRow> {
 protected:
  FakeRegistry registry_;
};

TEST_P(AdapterRuns, LogWhatTheCheckFoundOnEveryAdapter) {
  const AdapterRow& row = GetParam();
  resolvers.Write(kClean);
  registry_.interfaces = row.interfaces;
  g_repair.backupPath = kBackup;
  const ScriptRunResult result = RunScript(Request(row.action));
  EXPECT_EQ(result.exitCode, row.exitCode);
  EXPECT_EQ(g_repair.calls, row.repairs);
  EXPECT_EQ(ReadWholeFile(log), kHeader + row.line);
  EXPECT_EQ(result.summary, row.summary);
  EXPECT_EQ(registry_.OpenKeys(), 0);
  EXPECT_TRUE(registry_.writes.empty()) << "the check only reads";
}

INSTANTIATE_TEST_SUITE_P(Runs, AdapterRuns, ::testing::ValuesIn(kAdapterRows), RowName());

TEST_F(ScriptedRunTest, OpensTheLogToAppendSharedAndLooksAtItBeforeTheCheckAndWritesOnce) {
  resolvers.Write(kRogue);
  WriteWholeFile(log, kHeader + "an earlier run's line\n");
  RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(g_scripted.access, static_cast<DWORD>(GENERIC_READ | FILE_APPEND_DATA))
      << "append only, always at the end; read to see the header and a line cut short";
  EXPECT_EQ(g_scripted.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_EQ(g_scripted.disposition, static_cast<DWORD>(OPEN_ALWAYS));
  EXPECT_EQ(g_scripted.flags, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT))
      << "a link at the log's name is never followed";
  const std::vector<std::string> opening = {"CreateFileW", "GetFileType", "LockFileEx", "UnlockFileEx",
                                            "LoadLibraryExW Iphlpapi.dll"};
  ASSERT_GE(g_scripted.calls.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(g_scripted.calls.begin(), g_scripted.calls.begin() + opening.size()), opening)
      << "the lock is not held through the check";
  const std::vector<std::string> appending = {"LockFileEx", "WriteFile", "UnlockFileEx", "CloseHandle"};
  EXPECT_EQ(std::vector<std::string>(g_scripted.calls.end() - appending.size(), g_scripted.calls.end()), appending);
  EXPECT_EQ(g_scripted.writes, 1) << "one line, one write: lines of many runs never interleave";
  EXPECT_EQ(ReadWholeFile(log), kHeader + "an earlier run's line\n" +
                                    Line("check", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "none", 1, ""));
}

TEST_F(ScriptedRunTest, TwoRunsAppendTwoLinesUnderOneHeader) {
  resolvers.Write(kClean);
  RunScript(Request(ScriptAction::kCheck));
  resolvers.Write(kRogue);
  RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(ReadWholeFile(log), kHeader + Line("check", "clean", "8.8.8.8,8.8.4.4", "", "none", 0, "") +
                                    Line("check", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "none", 1, ""));
}

// The log a run was asked to append to is something else: whatever it
// holds stays, and nothing is done, as for a log that cannot be opened.
TEST_F(ScriptedRunTest, AFileThatIsNoLogEndsTheRunWithThreeBeforeAnythingElse) {
  resolvers.Write(kRogue);
  const std::string kept = "Name,Address\r\nserver,10.0.0.1\r\n";
  WriteWholeFile(log, kept);
  const ScriptRunResult result = RunScript(Request(ScriptAction::kRepair));
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.error, "the log file " + log + " is not a tolvane log: its first line is not the header");
  EXPECT_EQ(result.summary, "");
  EXPECT_EQ(g_scripted.calls,
            (std::vector<std::string>{"CreateFileW", "GetFileType", "LockFileEx", "UnlockFileEx", "CloseHandle"}))
      << "no check, no write";
  EXPECT_EQ(g_repair.calls, 0);
  EXPECT_EQ(ReadWholeFile(log), kept);
}

// Something else took the log's place while the run checked: the run's
// state stands, its line is not written, and it says so.
void WINAPI TimeWhileTheLogIsReplaced(LPSYSTEMTIME time) {
  ScriptedGetSystemTime(time);
  WriteWholeFile(g_replacedLog, "replaced\n");
}

TEST_F(ScriptedRunTest, ALogReplacedDuringTheRunGetsNoLineAndTheExitCodeStands) {
  resolvers.Write(kRogue);
  g_replacedLog = log;
  ScopedSystemCall replacing(g_systemCalls.GetSystemTime, &TimeWhileTheLogIsReplaced);
  const ScriptRunResult result = RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.summary, "affected: 85.255.112.36 is a rogue resolver");
  EXPECT_EQ(result.error, "the log file " + log + " is no longer a tolvane log: its line was not written");
  EXPECT_EQ(g_scripted.writes, 0);
  EXPECT_EQ(ReadWholeFile(log), "replaced\n");
}

TEST_F(ScriptedRunTest, ALogThatCannotBeOpenedEndsTheRunBeforeAnythingElse) {
  resolvers.Write(kRogue);
  g_scripted.openError = ERROR_ACCESS_DENIED;
  const ScriptRunResult result = RunScript(Request(ScriptAction::kRepair));
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(g_scripted.calls, (std::vector<std::string>{"CreateFileW"})) << "no check, no write";
  EXPECT_EQ(g_repair.calls, 0);
  EXPECT_EQ(result.summary, "");
  EXPECT_EQ(result.error, "cannot open the log file " + log + " (error 5)");
}

// Whatever stands at the log's name, only a file on disk takes the line: a
// FIFO must not hold the run up, a link must not carry the line elsewhere
// (an elevated run would append to whatever it points to), and a device or
// pipe keeps no record. Each ends the run with 3 at once, before the check.
enum class LogPlace {
  kFifo,
  kFifoWithAReader,
  kFifoToAppendOnly,  // the run may not read the log, so opens it only to append
  kLinkToAFile,
  kDanglingLink,
  kFolder,
  kNullDevice,
  kTypeReported
};

struct LogPlaceRow {
  const char* name;
  LogPlace place;
  DWORD reportedType;  // with kTypeReported: what GetFileType says of a plain file
  bool opens;          // opens, to be closed again as no file; else refused by the open
};

const LogPlaceRow kLogPlaces[] = {
    {"Fifo", LogPlace::kFifo, 0, true},
    {"FifoWithAReader", LogPlace::kFifoWithAReader, 0, true},
    {"FifoToAppendOnly", LogPlace::kFifoToAppendOnly, 0, false},
    {"LinkToAFile", LogPlace::kLinkToAFile, 0, false},
    {"DanglingLink", LogPlace::kDanglingLink, 0, false},
    {"Folder", LogPlace::kFolder, 0, false},
    {"NullDevice", LogPlace::kNullDevice, 0, true},
    // As Windows would report its own NUL device, a named pipe, or a type it
    // does not know.
    {"ReportedCharacterDevice", LogPlace::kTypeReported, FILE_TYPE_CHAR, true},
    {"ReportedPipe", LogPlace::kTypeReported, FILE_TYPE_PIPE, true},
    {"ReportedUnknown", LogPlace::kTypeReported, FILE_TYPE_UNKNOWN, true},
};

class LogPlaces : public ScriptedRunTest, public ::testing::WithParamInterface<LogPlaceRow> {};

TEST_P(LogPlaces, EndTheRunWithThreeBeforeTheCheck) {
  const LogPlaceRow& row = GetParam();
  resolvers.Write(kRogue);
  const std::string victim = dir.File("victim");
  std::string path = log;
  int reader = -1;
  switch (row.place) {
    case LogPlace::kFifo: ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); break;
    case LogPlace::kFifoToAppendOnly:
      ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
      g_scripted.readOpenError = ERROR_ACCESS_DENIED;
      break;
    case LogPlace::kFifoWithAReader:
      ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
      reader = open(log.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(reader, 0);
      break;
    case LogPlace::kLinkToAFile:
      WriteWholeFile(victim, "kept\n");
      ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
      break;
    case LogPlace::kDanglingLink: ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0); break;
    case LogPlace::kFolder: ASSERT_EQ(mkdir(log.c_str(), 0700), 0); break;
    case LogPlace::kNullDevice: path = "/dev/null"; break;
    case LogPlace::kTypeReported: g_scripted.fileType = row.reportedType; break;
  }
  ScriptRequest request = Request(ScriptAction::kRepair);
  request.logPath = Wide(path);
  alarm(20);  // a run held up by a FIFO fails here rather than at the suite's time-out
  const ScriptRunResult result = RunScript(request);
  alarm(0);
  if (reader >= 0) close(reader);

  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.error,
            row.opens ? "the log file " + path + " is not a file" : "cannot open the log file " + path + " (error 5)");
  EXPECT_EQ(result.summary, "");
  EXPECT_TRUE(ScriptedSystem::Positions("LoadLibraryExW Iphlpapi.dll").empty()) << "no check";
  EXPECT_TRUE(ScriptedSystem::Positions("WriteFile").empty());
  if (row.opens) {
    EXPECT_EQ(ScriptedSystem::Positions("CloseHandle").size(), 1u) << "closed again";
  } else {
    EXPECT_EQ(ScriptedSystem::Positions("CreateFileW").size(), 1u);
    EXPECT_TRUE(ScriptedSystem::Positions("GetFileType").empty());
  }
  EXPECT_EQ(g_repair.calls, 0);
  if (row.place == LogPlace::kLinkToAFile) {
    EXPECT_EQ(ReadWholeFile(victim), "kept\n");
  }
  if (row.place == LogPlace::kDanglingLink) {
    EXPECT_FALSE(FileExists(victim));
  }
}

INSTANTIATE_TEST_SUITE_P(Places, LogPlaces, ::testing::ValuesIn(kLogPlaces), RowName());

// Whether the log is empty, or a log at all, is read under its lock, which
// a handle that may only append cannot take: such a log will not do.
TEST_F(ScriptedRunTest, ALogThatMayOnlyBeAppendedToEndsTheRunWithThree) {
  resolvers.Write(kClean);
  WriteWholeFile(log, kHeader);
  g_scripted.readOpenError = ERROR_ACCESS_DENIED;
  const ScriptRunResult result = RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.error, "cannot open the log file " + log + " (error 5)");
  EXPECT_TRUE(ScriptedSystem::Positions("LoadLibraryExW Iphlpapi.dll").empty()) << "no check";
  EXPECT_EQ(ReadWholeFile(log), kHeader);
}

// A full disk cuts a run's write short after so many bytes; the disk then
// has room again. A cut line stays a line of its own, ended with a tab that
// makes it no record of the header's fields, and the next run's line is
// whole; a cut header is made whole by the next run.
struct CutRow {
  const char* name;
  std::vector<long long> room;  // the bytes each earlier run could write
  std::string earlier;          // what those runs left, before the whole line
};

const std::string kFirst = Line("check", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "none", 1, "");
// Bytes of the first run's write, which begins with the header.
const long long kIntoFirst = static_cast<long long>(kHeader.size());

const CutRow kCutRows[] = {
    {"NothingWritten", {0}, kHeader},
    {"OneByte", {1}, kHeader},
    {"InsideTheHeader", {20}, kHeader},
    {"AllOfTheHeaderButItsLineEnd", {kIntoFirst - 1}, kHeader},
    // The second run completes the header, and is cut in it itself.
    {"TwoCutsInTheHeader", {5, 10}, kHeader},
    {"TheHeaderAlone", {kIntoFirst}, kHeader},
    {"InsideAField", {kIntoFirst + 20}, kHeader + kFirst.substr(0, 20) + "\t\n"},
    {"AllButTheLineEnd",
     {kIntoFirst + static_cast<long long>(kFirst.size()) - 1},
     kHeader + kFirst.substr(0, kFirst.size() - 1) + "\t\n"},
    // The second run ends the first's line, then is cut itself.
    {"TwoCutsInARow", {kIntoFirst + 20, 5}, kHeader + kFirst.substr(0, 20) + "\t\n" + kFirst.substr(0, 3) + "\t\n"},
    {"ACutAfterAWholeLine", {-1, 7}, kHeader + kFirst + kFirst.substr(0, 7) + "\t\n"},
};

class CutLines : public ScriptedRunTest, public ::testing::WithParamInterface<CutRow> {};

TEST_P(CutLines, NeverSwallowTheNextRunsLine) {
  resolvers.Write(kRogue);
  for (const long long room : GetParam().room) {
    g_scripted.diskSpace = room;
    const ScriptRunResult cut = RunScript(Request(ScriptAction::kCheck));
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.error, room < 0 ? "" : "cannot write to the log file " + log + " (error 112)");
  }
  g_scripted.diskSpace = -1;
  resolvers.Write(kClean);
  const ScriptRunResult whole = RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(whole.error, "");
  EXPECT_EQ(ReadWholeFile(log), GetParam().earlier + Line("check", "clean", "8.8.8.8,8.8.4.4", "", "none", 0, ""));
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutLines, ::testing::ValuesIn(kCutRows), RowName());

TEST_F(ScriptedRunTest, ALogInAMissingFolderIsNotOpened) {
  resolvers.Write(kClean);
  ScriptRequest request = Request(ScriptAction::kCheck);
  request.logPath = Wide(dir.File("missing/run.log"));
  EXPECT_EQ(RunScript(request).exitCode, 3);
  EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST_F(ScriptedRunTest, ALineThatCannotBeWrittenKeepsTheExitCodeAndSaysSo) {
  resolvers.Write(kRogue);
  g_scripted.writeError = ERROR_DISK_FULL;
  const ScriptRunResult result = RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(result.exitCode, 1) << "the state of the system, which the caller acts on";
  EXPECT_EQ(result.summary, "affected: 85.255.112.36 is a rogue resolver");
  EXPECT_EQ(result.error, "cannot write to the log file " + log + " (error 112)");
}

TEST_F(ScriptedRunTest, WithoutALogNothingIsOpened) {
  resolvers.Write(kClean);
  ScriptRequest request = Request(ScriptAction::kCheck);
  request.hasLog = false;
  EXPECT_EQ(RunScript(request).exitCode, 0);
  EXPECT_TRUE(ScriptedSystem::Positions("CreateFileW").empty());
  EXPECT_TRUE(ScriptedSystem::Positions("WriteFile").empty());
}

struct ChoiceRun {
  const char* name;
  DnsChoice dns;
  const char* summary;
};

const ChoiceRun kChoiceRuns[] = {
    {"List", {DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1"}, "repaired, restart needed: 85.255.112.36 replaced"},
    {"Keep", {DnsChoiceKind::kKeep, L""}, "repaired, restart needed: 85.255.112.36 removed"},
    {"Dhcp", {DnsChoiceKind::kDhcp, L""}, "repaired, restart needed: 85.255.112.36 replaced by DHCP's resolvers"},
};

class ChoiceRuns : public ScriptedRunTest, public ::testing::WithParamInterface<ChoiceRun> {};

TEST_P(ChoiceRuns, GiveTheRepairTheChoiceAndSayWhatItDid) {
  resolvers.Write(kRogue);
  g_repair.rebootRequired = 1;
  ScriptRequest request = Request(ScriptAction::kRepair);
  request.dns = GetParam().dns;

  const ScriptRunResult result = RunScript(request);

  EXPECT_EQ(result.exitCode, 3010);
  EXPECT_EQ(g_repair.calls, 1);
  EXPECT_EQ(g_repair.dns, DnsChoiceName(GetParam().dns));
  EXPECT_EQ(result.summary, GetParam().summary);
  const std::string logged = ReadWholeFile(log);
  const std::string record = logged.substr(logged.find('\n') + 1);
  EXPECT_NE(record.find("\t" + DnsChoiceName(GetParam().dns) + "\t\n"), std::string::npos)
      << "the log names the choice: " << record;
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceRuns, ::testing::ValuesIn(kChoiceRuns), RowName());

TEST_F(ScriptedRunTest, TheBackupFolderGoesToTheRepairInFullBeforeTheLogOpens) {
  resolvers.Write(kRogue);
  TempDirectory backups;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(backups.path().c_str()), 0);
  ScriptRequest request = Request(ScriptAction::kRepair);
  request.hasBackup = true;
  request.backupFolder = L".";
  g_repair.backupPath = backups.WindowsPath() + "\\dnsbckup.bak";
  EXPECT_EQ(RunScript(request).exitCode, 0);
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(g_repair.location, backups.WindowsPath() + "\\dnsbckup.bak");
  const auto attributes = ScriptedSystem::Positions("GetFileAttributesW");
  const auto open = ScriptedSystem::Positions("CreateFileW");
  ASSERT_EQ(attributes.size(), 1u);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_LT(attributes[0], open[0]);
}

struct FolderRow {
  const char* name;
  std::string folder;  // inside the test's directory; "@file" names a plain file there
  std::string error;   // after "the backup folder " and the folder
  std::vector<std::string> calls;
};

const FolderRow kFolderRows[] = {
    {"Missing", "missing", " is not an existing folder", {"GetFileAttributesW"}},
    {"AFile", "@file", " is not an existing folder", {"GetFileAttributesW"}},
    // No backup's path in it would fit the longest path the system takes.
    {"TooLongForTheBackupsName", std::string(32740, 'f'), " has too long a path for the backup's name", {}},
};

class UnusableFolders : public ScriptedRunTest, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(UnusableFolders, EndTheRunBeforeTheLogIsOpened) {
  resolvers.Write(kRogue);
  WriteWholeFile(dir.File("plain"), "x");
  const std::string folder = GetParam().folder == "@file" ? dir.File("plain") : dir.File(GetParam().folder);
  ScriptRequest request = Request(ScriptAction::kRepair);
  request.hasBackup = true;
  request.backupFolder = Wide(folder);
  const ScriptRunResult result = RunScript(request);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.error, "the backup folder " + folder + GetParam().error);
  EXPECT_EQ(g_scripted.calls, GetParam().calls) << "no log, no check";
  EXPECT_FALSE(FileExists(log));
  EXPECT_EQ(g_repair.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableFolders, ::testing::ValuesIn(kFolderRows), RowName());

// The backup is written through 16-bit paths: any name the file system
// takes will do, under any code page; the location names it exactly.
TEST_F(ScriptedRunTest, AnyFolderNameWillDoWhateverTheCodePage) {
  resolvers.Write(kRogue);
  FakeCodePage codePage;
  TempDirectory parent;
  ScriptRequest request = Request(ScriptAction::kRepair);
  request.hasBackup = true;
  for (const char* name : {"ment\xC5\x91s", "\xE4\xB8\x80\xE8\xA6\xA7\xE8\xA1\xA8", "caf\xC3\xA9"}) {
    ASSERT_EQ(mkdir(parent.File(name).c_str(), 0700), 0);
    request.backupFolder = WideFromBytes(parent.path()) + L"/" + WideFromBytes(name);

    EXPECT_EQ(RunScript(request).exitCode, 0) << name;

    EXPECT_EQ(g_repair.location, parent.WindowsPath() + "\\" + name + "\\dnsbckup.bak");
  }
}

}  // namespace
}  // namespace tv::test

// A scripted check or repair against the system's doubles: the resolvers
// from a file of the test's own, the repair as the test says, the log on
// disk, and the calls that matter watched in order.
#include "app/scripted_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fakes/fake_code_page.h"
#include "platform/linux/text_codec.h"
#include "support/fresh_state.h"
#include "support/repair_double.h"
#include "support/resolver_file.h"
#include "support/row_name.h"
#include "support/scripted_system.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

const char kClean[] = "nameserver 8.8.8.8\nnameserver 8.8.4.4\n";
const char kRogue[] = "nameserver 8.8.8.8\nnameserver 85.255.112.36\n";

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The golden line of this fixture's clock and computer.
std::string Line(const char* action, const char* verdict, const char* resolvers, const char* rogue, const char* outcome,
                 int exitCode, const std::string& backup) {
  return std::string("time=2024-05-01T12:34:56Z\thost=PC-0042\taction=") + action + "\tverdict=" + verdict +
         "\tresolvers=" + resolvers + "\trogue=" + rogue + "\toutcome=" + outcome +
         "\texit=" + std::to_string(exitCode) + "\tbackup=" + backup + "\n";
}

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
  int busy = 0;        // the repair found another one running
  int backupKept = 0;  // the repair left its backup, whose name another run took over
};

const char kBackup[] = "Z:\\srv\\backups\\dnsbckup.bak";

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
     .line = Line("check", "unreadable", "", "", "none", 2, ""),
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
     .line = Line("repair", "unreadable", "", "", "none", 2, ""),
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

  const ScriptRunResult result = RunScript(Request(row.action));
  EXPECT_EQ(result.exitCode, row.exitCode);
  EXPECT_EQ(g_repair.calls, row.repairs);
  if (row.repairs > 0) {
    EXPECT_EQ(g_repair.location, "(none)") << "without /backup, beside the executable";
  }
  EXPECT_EQ(ReadWholeFile(log), row.line);
  EXPECT_EQ(result.summary, row.summary);
  EXPECT_EQ(result.error, "");
}

INSTANTIATE_TEST_SUITE_P(Runs, RunRows, ::testing::ValuesIn(kRows), RowName());

TEST_F(ScriptedRunTest, OpensTheLogToAppendSharedBeforeTheCheckAndWritesOnce) {
  resolvers.Write(kRogue);
  WriteWholeFile(log, "an earlier run's line\n");
  RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(g_scripted.access, static_cast<DWORD>(FILE_APPEND_DATA)) << "append only: always at the end";
  EXPECT_EQ(g_scripted.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_EQ(g_scripted.disposition, static_cast<DWORD>(OPEN_ALWAYS));
  const std::vector<std::string> order = {"CreateFileW", "LoadLibraryExW Iphlpapi.dll"};
  ASSERT_GE(g_scripted.calls.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(g_scripted.calls.begin(), g_scripted.calls.begin() + 2), order);
  EXPECT_EQ(g_scripted.writes, 1) << "one line, one write: lines of many runs never interleave";
  EXPECT_EQ(g_scripted.calls.back(), "CloseHandle");
  EXPECT_EQ(ReadWholeFile(log), "an earlier run's line\n" +
                                    Line("check", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "none", 1, ""));
}

TEST_F(ScriptedRunTest, TwoRunsAppendTwoLines) {
  resolvers.Write(kClean);
  RunScript(Request(ScriptAction::kCheck));
  resolvers.Write(kRogue);
  RunScript(Request(ScriptAction::kCheck));
  EXPECT_EQ(ReadWholeFile(log), Line("check", "clean", "8.8.8.8,8.8.4.4", "", "none", 0, "") +
                                    Line("check", "affected", "8.8.8.8,85.255.112.36", "85.255.112.36", "none", 1, ""));
}

TEST_F(ScriptedRunTest, ALogThatCannotBeOpenedEndsTheRunBeforeAnythingElse) {
  resolvers.Write(kRogue);
  g_scripted.openError = ERROR_ACCESS_DENIED;
  const ScriptRunResult result = RunScript(Request(ScriptAction::kRepair));
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(g_scripted.calls, std::vector<std::string>{"CreateFileW"}) << "no check, no write";
  EXPECT_EQ(g_repair.calls, 0);
  EXPECT_EQ(result.summary, "");
  EXPECT_EQ(result.error, "cannot open the log file " + log + " (error 5)");
}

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

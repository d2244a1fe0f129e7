// The repair driver: the route by edition, the backup path beside the
// executable or in a given folder, what becomes of the backup file and of an
// earlier one, and the report of the outcome.
#include "repair/perform_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "fakes/fake_registry.h"
#include "fakes/fake_wmi.h"
#include "support/backup_readback.h"
#include "support/backup_text.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/temp_directory.h"
#include "support/windows_version.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

using ::testing::Each;
using ::testing::IsEmpty;
using ::testing::Not;

const char kRogue[] = "85.255.112.5";
const std::string kOld = "an earlier repair's record\r\n";
using Folder = std::map<std::string, std::string>;

// The executable's path; empty: not available. A path that does not fit is
// cut short without a NUL, as Windows XP does.
std::string g_modulePath;
DWORD WINAPI ReportModulePath(HMODULE module, LPSTR buffer, DWORD size) {
  if (module != nullptr || g_modulePath.empty()) return 0;
  if (g_modulePath.size() >= size) {
    std::memcpy(buffer, g_modulePath.data(), size);
    return size;
  }
  std::memcpy(buffer, g_modulePath.c_str(), g_modulePath.size() + 1);
  return static_cast<DWORD>(g_modulePath.size());
}

class RepairDriverTest : public ::testing::Test {
 protected:
  RepairDriverTest() { g_modulePath = dir.WindowsPath() + "\\tolvane.exe"; }
  void OnWindows2000() { version.Set(5, 0, VER_NT_WORKSTATION); }
  void OnWindowsXp() { version.Set(5, 1, VER_NT_WORKSTATION); }

  TempDirectory dir;
  std::string backup = dir.File("dnsbckup.bak");
  FakeRegistry registry;
  FakeWmi wmi;
  FakeFiles files;
  // The system this runs on.
  ScopedWindowsVersion version;
  ScopedSystemCall<decltype(SystemCalls::GetModuleFileNameA)> module{g_systemCalls.GetModuleFileNameA,
                                                                     &ReportModulePath};
};

FakeAdapter RogueAdapter(const std::wstring& path, LONG returnValue = 0) {
  FakeAdapter adapter;
  adapter.relativePath = path;
  adapter.servers = {std::wstring(L"85.255.112.5")};
  adapter.returnValue = returnValue;
  return adapter;
}

// ---- Every row of the driver's outcomes, one table ---------------------------

struct DriverCase {
  const char* name;
  bool windows2000;
  std::vector<FakeInterface> interfaces;
  std::function<void(FakeRegistry&, FakeWmi&, FakeFiles&)> arrange = nullptr;
  int result;
  // The backup this run kept (an earlier one then moved to dnsbckup.1.bak);
  // none: the folder is as it was.
  std::optional<std::string> backup;
  int comJoined;
  std::vector<std::string> valuesAfter;  // NameServer of each interface afterwards
  int rebootRequired;
};

class RepairRouteTest : public RepairDriverTest, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(RepairRouteTest, TakesTheRouteOfTheEditionKeepsEveryRecordAndReports) {
  const DriverCase& c = GetParam();
  if (c.windows2000)
    OnWindows2000();
  else
    OnWindowsXp();
  registry.interfaces = c.interfaces;
  if (c.arrange) c.arrange(registry, wmi, files);
  WriteWholeFile(backup, kOld);
  const Folder folderBefore = FolderContents(dir.path());
  RepairReport report;
  std::memset(&report, 'x', sizeof report);

  EXPECT_EQ(PerformRepairIn(nullptr, &report), c.result);

  const Folder expected =
      c.backup ? Folder{{"dnsbckup.bak", "file:" + *c.backup}, {"dnsbckup.1.bak", "file:" + kOld}} : folderBefore;
  EXPECT_EQ(FolderContents(dir.path()), expected);
  EXPECT_EQ(std::string(report.backupPath), c.backup ? dir.WindowsPath() + "\\dnsbckup.bak" : "");
  EXPECT_EQ(report.rebootRequired, c.rebootRequired);
  if (c.backup) {
    EXPECT_TRUE(RestoresExactly(*c.backup, registry.interfaces, c.interfaces));
  }
  EXPECT_EQ(wmi.Calls(WmiStep::CoInitializeEx), c.comJoined);
  std::vector<std::string> values;
  for (const FakeInterface& item : registry.interfaces) values.push_back(item.nameServer.value_or("-"));
  EXPECT_EQ(values, c.valuesAfter);
  EXPECT_EQ(registry.OpenKeys(), 0);
  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_THAT(registry.problems, IsEmpty());
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

const std::string kRogueRows = kBackupHeader + BackupRows("{a}", kRogue);
const std::string kReplaced = Sz("8.8.8.8,8.8.4.4");

void RegistryKeyUnavailable(FakeRegistry& r, FakeWmi&, FakeFiles&) { r.openInterfacesResult = ERROR_ACCESS_DENIED; }
std::function<void(FakeRegistry&, FakeWmi&, FakeFiles&)> WmiFails(WmiStep step, int nth) {
  return [step, nth](FakeRegistry&, FakeWmi& w, FakeFiles&) { w.Fail(step, E_FAIL, nth); };
}
std::function<void(FakeRegistry&, FakeWmi&, FakeFiles&)> Adapters(std::vector<FakeAdapter> adapters) {
  return [adapters](FakeRegistry&, FakeWmi& w, FakeFiles&) { w.adapters = adapters; };
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RepairRouteTest,
    ::testing::Values(
        DriverCase{.name = "Windows2000RewritesTheRegistry",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 0,
                   .valuesAfter = {kReplaced},
                   .rebootRequired = 1},
        DriverCase{.name = "Windows2000RewritesADhcpRogue",
                   .windows2000 = true,
                   .interfaces = {{.name = "{a}", .nameServer = std::nullopt, .dhcpNameServer = Sz(kRogue)}},
                   .result = 1,
                   .backup = kBackupHeader + BackupDeletionRows("{a}"),
                   .comJoined = 0,
                   .valuesAfter = {kReplaced},
                   .rebootRequired = 1},
        // A repair asked for because a rogue resolver was seen, that changes
        // nothing, has failed: the folder is as before.
        DriverCase{.name = "Windows2000NothingRogue",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz("10.0.0.1")}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz("10.0.0.1")},
                   .rebootRequired = 0},
        DriverCase{.name = "Windows2000WalkStopsEarly",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)},
                                  {.name = "{b}", .nameServer = Sz("10.0.0.2"), .openResult = ERROR_ACCESS_DENIED}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue), Sz("10.0.0.2")},
                   .rebootRequired = 0},
        DriverCase{.name = "Windows2000RewriteFails",
                   .windows2000 = true,
                   .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0},
        // Once something changed, its record stays, whatever the result.
        DriverCase{.name = "Windows2000PartlyRepaired",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)},
                                  {.name = "{b}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED}},
                   .result = 0,
                   .backup = kRogueRows + BackupRows("{b}", kRogue),
                   .comJoined = 0,
                   .valuesAfter = {kReplaced, Sz(kRogue)},
                   .rebootRequired = 0},
        DriverCase{.name = "Windows2000RogueLeftWithoutARow",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz(std::string("10.0.0.1\r\n") + kRogue)}},
                   .result = 0,
                   .backup = kRogueRows,
                   .comJoined = 0,
                   .valuesAfter = {kReplaced, Sz(std::string("10.0.0.1\r\n") + kRogue)},
                   .rebootRequired = 0},
        DriverCase{.name = "Windows2000KeyUnavailable",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = RegistryKeyUnavailable,
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0},
        DriverCase{.name = "Windows2000BackupCannotBeWritten",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = [](FakeRegistry&, FakeWmi&, FakeFiles& f) { f.failingWrite = 3; },
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0},
        DriverCase{.name = "WmiRepairSucceeds",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = Adapters({RogueAdapter(L"A")}),
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0},
        DriverCase{.name = "WmiRepairNeedsAReboot",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = Adapters({RogueAdapter(L"A"), RogueAdapter(L"B", 1)}),
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 1},
        // WMI changes nothing without a backup that records every interface.
        DriverCase{
            .name = "WmiWithoutABackupChangesNothing",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry& r, FakeWmi& w, FakeFiles& f) {
                  RegistryKeyUnavailable(r, w, f);
                  w.adapters = {RogueAdapter(L"A")};
                },
            .result = 0,
            .backup = std::nullopt,
            .comJoined = 0,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0},
        DriverCase{
            .name = "WmiWithoutAWholeBackupChangesNothing",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry&, FakeWmi& w, FakeFiles& f) {
                  f.diskSpace = 60;
                  w.adapters = {RogueAdapter(L"A")};
                },
            .result = 0,
            .backup = std::nullopt,
            .comJoined = 0,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0},
        DriverCase{.name = "WmiWithoutAnExactBackupChangesNothing",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz("10.0.0.1")},
                                  {.name = "{b}", .nameServer = MultiSz({"10.0.0.2"}), .nameServerType = REG_MULTI_SZ}},
                   .arrange = Adapters({RogueAdapter(L"A")}),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz("10.0.0.1"), MultiSz({"10.0.0.2"})},
                   .rebootRequired = 0},
        DriverCase{.name = "WmiWithAnUnreadableValueChangesNothing",
                   .windows2000 = false,
                   .interfaces = {{.name = "{a}", .nameServer = Sz("10.0.0.1"), .queryResult = ERROR_ACCESS_DENIED}},
                   .arrange = Adapters({RogueAdapter(L"A")}),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz("10.0.0.1")},
                   .rebootRequired = 0},
        DriverCase{.name = "WmiFailsBeforeAnyChange",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = WmiFails(WmiStep::CoCreateInstance, 1),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0},
        DriverCase{
            .name = "WmiChangesNothing",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry&, FakeWmi& w, FakeFiles&) {
                  w.adapters = {RogueAdapter(L"A")};
                  w.Fail(WmiStep::Put, E_FAIL, 1);
                },
            .result = 0,
            .backup = std::nullopt,
            .comJoined = 1,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0},
        DriverCase{.name = "WmiFindsNoRogueAdapter",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0},
        // The record of what was changed must survive a later failure.
        DriverCase{
            .name = "WmiFailsAfterAChange",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry&, FakeWmi& w, FakeFiles&) {
                  w.adapters = {RogueAdapter(L"A", 1), RogueAdapter(L"B")};
                  w.Fail(WmiStep::SafeArrayAccessData, E_FAIL, 2);
                },
            .result = 0,
            .backup = kRogueRows,
            .comJoined = 1,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0}),
    RowName());

// ---- The order of things on the WMI route ------------------------------------

decltype(SystemCalls::CoInitializeEx) g_fakeCoInitializeEx = nullptr;
std::function<void()> g_atCoInitialize;
HRESULT WINAPI CheckThenCoInitializeEx(LPVOID reserved, DWORD model) {
  if (g_atCoInitialize) g_atCoInitialize();
  return g_fakeCoInitializeEx(reserved, model);
}

TEST_F(RepairDriverTest, WmiRunsOnlyAfterTheWholeBackupIsClosed) {
  OnWindowsXp();
  registry.interfaces = {{"{a}", Sz(kRogue)}, {"{b}", std::nullopt}};
  wmi.adapters = {RogueAdapter(L"A")};
  int checks = 0;
  g_atCoInitialize = [&] {
    ++checks;
    EXPECT_EQ(files.OpenHandles(), 0);
    size_t rows = 0;
    EXPECT_TRUE(RestoresExactly(ReadWholeFile(backup), registry.interfaces, registry.interfaces, &rows));
    EXPECT_EQ(rows, 2u);
  };
  g_fakeCoInitializeEx = g_systemCalls.CoInitializeEx;
  ScopedSystemCall guard(g_systemCalls.CoInitializeEx, &CheckThenCoInitializeEx);

  EXPECT_EQ(PerformRepair(), 1);

  EXPECT_EQ(checks, 1);
  g_atCoInitialize = nullptr;
}

// ---- The folder ----------------------------------------------------------------

TEST_F(RepairDriverTest, DirectoryUnavailableTouchesNothing) {
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  g_modulePath.clear();
  RepairReport report;
  report.rebootRequired = 7;

  EXPECT_EQ(PerformRepairIn(nullptr, &report), 0);

  EXPECT_EQ(registry.opens, 0);
  EXPECT_EQ(wmi.Calls(WmiStep::CoInitializeEx), 0);
  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_EQ(report.rebootRequired, 0);
  EXPECT_STREQ(report.backupPath, "");
}

TEST_F(RepairDriverTest, PathCutShortIsAFailure) {
  OnWindowsXp();
  wmi.adapters = {RogueAdapter(L"A")};
  g_modulePath = "C:\\" + std::string(300, 'd') + "\\tolvane.exe";

  EXPECT_EQ(PerformRepair(), 0);

  EXPECT_EQ(registry.opens, 0);
  EXPECT_EQ(wmi.Calls(WmiStep::CoInitializeEx), 0);
}

TEST_F(RepairDriverTest, ExecutableInADriveRootPutsTheBackupInTheRoot) {
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  g_modulePath = "C:\\tolvane.exe";

  EXPECT_EQ(PerformRepair(), 0) << "this system has no drive C:";

  EXPECT_THAT(files.log, Not(IsEmpty()));
  EXPECT_THAT(files.log, Each(::testing::AnyOf("move C:\\dnsbckup.bak C:\\dnsbckup.1.bak", "create C:\\dnsbckup.bak")));
}

TEST_F(RepairDriverTest, AGivenFolderTakesTheBackupWithOrWithoutItsBackslash) {
  OnWindows2000();
  TempDirectory other;
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  RepairReport report;

  EXPECT_EQ(PerformRepairIn(other.WindowsPath().c_str(), &report), 1);
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  EXPECT_EQ(PerformRepairIn((other.WindowsPath() + "\\").c_str(), &report), 1);

  EXPECT_EQ(std::string(report.backupPath), other.WindowsPath() + "\\dnsbckup.bak");
  EXPECT_EQ(FolderContents(other.path()),
            (Folder{{"dnsbckup.bak", "file:" + kRogueRows}, {"dnsbckup.1.bak", "file:" + kRogueRows}}));
  EXPECT_EQ(FolderContents(dir.path()), Folder{});
}

TEST_F(RepairDriverTest, AnEmptyFolderNameIsAFailure) {
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  EXPECT_EQ(PerformRepairIn("", nullptr), 0);
  EXPECT_EQ(registry.opens, 0);
}

// A directory of the given length as the program sees it ("Z:", the path,
// a closing backslash), made for real inside the test's directory.
std::string MakeDirectoryOfLength(const TempDirectory& base, size_t length) {
  std::string posix = base.path();
  const size_t posixLength = length - 3;  // "Z:" and the closing backslash
  while (posix.size() < posixLength) {
    const size_t room = posixLength - posix.size() - 1;
    // No component so short that the next one would have no room for a name.
    const size_t part = room > 200 ? (room - 200 >= 2 ? 200 : room - 2) : room;
    posix += "/" + std::string(part, 'd');
    mkdir(posix.c_str(), 0755);
  }
  return posix;
}

struct LongDirectoryCase {
  const char* name;
  size_t length;  // the directory with its closing backslash
  bool asFolder;  // given as the folder, else the executable's directory
  int result;
};

class LongDirectoryTest : public RepairDriverTest, public ::testing::WithParamInterface<LongDirectoryCase> {};

// The 8-bit file functions take no path of 260 characters or more: beyond a
// directory of 245 the backup or its first numbered name would not fit, and
// nothing is changed.
TEST_P(LongDirectoryTest, BuildsTheWholePathAndChangesNothingWithoutABackup) {
  const LongDirectoryCase& c = GetParam();
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  const std::string posix = MakeDirectoryOfLength(dir, c.length);
  const std::string windows = WindowsPathOf(posix) + "\\";
  ASSERT_EQ(windows.size(), c.length);
  g_modulePath = windows + "t";
  RepairReport report;

  EXPECT_EQ(PerformRepairIn(c.asFolder ? windows.substr(0, windows.size() - 1).c_str() : nullptr, &report), c.result);

  EXPECT_EQ(std::string(report.backupPath), c.result == 1 ? windows + "dnsbckup.bak" : "");
  const Folder kept{{"dnsbckup.bak", "file:" + kRogueRows}};
  EXPECT_EQ(FolderContents(posix), c.result == 1 ? kept : Folder());
  EXPECT_EQ(registry.interfaces[0].nameServer, c.result == 1 ? kReplaced : Sz(kRogue));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongDirectoryTest,
    ::testing::Values(LongDirectoryCase{.name = "Of245", .length = 245, .asFolder = false, .result = 1},
                      LongDirectoryCase{.name = "Of246", .length = 246, .asFolder = false, .result = 0},
                      LongDirectoryCase{.name = "Of248", .length = 248, .asFolder = false, .result = 0},
                      LongDirectoryCase{.name = "Of258", .length = 258, .asFolder = false, .result = 0},
                      LongDirectoryCase{.name = "FolderOf259", .length = 259, .asFolder = true, .result = 0}),
    RowName());

struct DirectoryCase {
  const char* name;
  std::string modulePath;
  int result;
  std::string directory;
};

class ModuleDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(ModuleDirectoryTest, IsThePathUpToItsLastBackslash) {
  const DirectoryCase& c = GetParam();
  g_modulePath = c.modulePath;
  ScopedSystemCall module(g_systemCalls.GetModuleFileNameA, &ReportModulePath);
  char destination[MAX_PATH];
  std::memset(destination, 'x', sizeof destination);

  EXPECT_EQ(GetModuleDirectory(destination), c.result);

  if (c.result == 1) {
    EXPECT_EQ(std::string(destination), c.directory);
  } else {
    EXPECT_EQ(std::string(destination, sizeof destination), std::string(MAX_PATH, 'x')) << "a failure writes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ModuleDirectoryTest,
    ::testing::Values(
        DirectoryCase{.name = "DriveRoot", .modulePath = "C:\\tolvane.exe", .result = 1, .directory = "C:\\"},
        DirectoryCase{.name = "Nested",
                      .modulePath = "C:\\Program Files\\Velmora\\tolvane.exe",
                      .result = 1,
                      .directory = "C:\\Program Files\\Velmora\\"},
        DirectoryCase{.name = "LongestPath",
                      .modulePath = "C:\\" + std::string(247, 'd') + "\\tool.exe",
                      .result = 1,
                      .directory = "C:\\" + std::string(247, 'd') + "\\"},
        DirectoryCase{.name = "PathOf260FillsTheBuffer",
                      .modulePath = "C:\\" + std::string(248, 'd') + "\\tool.exe",
                      .result = 0,
                      .directory = ""},
        DirectoryCase{.name = "NoBackslash", .modulePath = "tolvane.exe", .result = 0, .directory = ""},
        DirectoryCase{.name = "NoPath", .modulePath = "", .result = 0, .directory = ""}),
    RowName());

TEST(GetModuleDirectory, NullDestinationFails) { EXPECT_EQ(GetModuleDirectory(nullptr), 0); }

// ---- This build's own system, without any test double ------------------------

std::string ExecutableDirectory() {
  char target[4096];
  const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
  std::string path(target, length > 0 ? static_cast<size_t>(length) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

TEST(PerformRepairOnThisSystem, FailsAndChangesNoFile) {
  const std::string backup = ExecutableDirectory() + "dnsbckup.bak";
  std::remove(backup.c_str());

  EXPECT_EQ(PerformRepair(), 0);
  EXPECT_FALSE(FileExists(backup)) << "no registry here, so no backup either";

  WriteWholeFile(backup, kOld);
  EXPECT_EQ(PerformRepair(), 0);
  EXPECT_EQ(ReadWholeFile(backup), kOld) << "an earlier record is never deleted";
  std::remove(backup.c_str());
}

}  // namespace
}  // namespace tv::test

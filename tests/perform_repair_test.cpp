// The repair driver: the route by edition, the backup path beside the
// executable or at a given location, one repair at a time, what becomes of
// the backup file and of an earlier one, also when another run shares the
// folder, and the report of the outcome.
#include "repair/perform_repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_mutex.h"
#include "fakes/fake_registry.h"
#include "fakes/fake_wmi.h"
#include "platform/linux/text_codec.h"
#include "repair/repair_lock.h"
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
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The one address every rogue row plants in a NameServer value. The backups these rows expect are
// built from the same text, so a change to it moves the setting and the expected record together.
// RogueAdapter spells the same address out in its own literal.
const char kRogue[] = "85.255.112.5";
// An earlier run's backup, written into the folder before each driver row. Where a row keeps a new
// backup, these exact bytes, line ending included, must turn up in dnsbckup.1.bak. Where it keeps
// none, they must stay in dnsbckup.bak.
const std::string kOld = "an earlier repair's record\r\n";
using Folder = std::map<std::string, std::string>;

// The location of the backup in a folder of this machine.
BackupLocation LocationIn(const std::string& windowsFolder) {
  // Fills the location through LocateBackupIn and fails the test, naming the folder, on any fault.
  // The location is returned whatever LocateBackupIn left in it.
  BackupLocation location;
  EXPECT_EQ(LocateBackupIn(WideFromBytes(windowsFolder), &location), LocationFault::kNone) << windowsFolder;
  return location;
}

// The code under test is never handed these objects, yet their settings decide its outcome. Each
// one therefore takes effect for the code under test only while the fixture lives. Every test of
// the driver builds on them.
class RepairDriverTest : public ::testing::Test {
 protected:
  // The executable is placed in the temporary directory, so a run with no given location puts its
  // backup in dir. The driver rows check this against dir.WindowsPath() + "\\dnsbckup.bak".
  RepairDriverTest() { module.path = WideFromBytes(dir.WindowsPath() + "\\tolvane.exe"); }
  // Version 5.0 sends the driver down the registry route; the rows with windows2000 set expect no
  // CoInitializeEx call at all.
  void OnWindows2000() { version.Set(5, 0, VER_NT_WORKSTATION); }
  // Version 5.1 sends the driver down the WMI route; the rows that reach WMI count one
  // CoInitializeEx call.
  void OnWindowsXp() { version.Set(5, 1, VER_NT_WORKSTATION); }
  // The lock taken once, given back once, no handle left.
  void ExpectLockBalanced(int takes = 1) {
    // The takes argument is the number of runs in the test. EveryPathGivesTheLockBack passes 3 for
    // its three runs; each take must be matched by one release, and no mutex handle may stay open.
    EXPECT_EQ(mutex.takes, takes);
    EXPECT_EQ(mutex.releases, takes);
    EXPECT_EQ(mutex.OpenHandles(), 0);
    EXPECT_THAT(mutex.problems, IsEmpty());
  }

  // Declared before backup because backup is initialised from it: members are built in declaration
  // order, so moving dir below backup would call File on an unbuilt object.
  TempDirectory dir;
  std::string backup = dir.File("dnsbckup.bak");
  FakeRegistry registry;
  FakeWmi wmi;
  FakeFiles files;
  FakeMutex mutex;
  // The system this runs on.
  ScopedWindowsVersion version;
  // Where the executable is.
  FakeModulePath module;
};

// Works on a copy, so a row can set an interface's own value and its DHCP-given value in one
// expression inside the table.
FakeInterface WithDhcp(FakeInterface item, std::wstring dhcp) {
  item.dhcpNameServer = std::move(dhcp);
  return item;
}

// A rogue adapter of the interface with that key name.
FakeAdapter RogueAdapter(const std::wstring& path, const std::wstring& settingId = L"{a}", LONG returnValue = 0) {
  // The default settingId "{a}" ties the adapter to the interface named "{a}" in the rows. A
  // returnValue of 0 is the adapter's plain success. The rows pass 1 where a restart must follow,
  // and 84 where the WMI route falls back to the registry.
  FakeAdapter adapter;
  adapter.relativePath = path;
  adapter.settingId = settingId;
  adapter.servers = {std::wstring(L"85.255.112.5")};
  adapter.returnValue = returnValue;
  return adapter;
}

// ---- Every row of the driver's outcomes, one table ---------------------------

struct DriverCase {
  // Shown as the row's test name through RowName.
  const char* name;
  bool windows2000;
  std::vector<FakeInterface> interfaces;
  // Null means the row needs nothing beyond its interfaces; otherwise it adjusts the registry, WMI
  // or file behaviour before the run.
  std::function<void(FakeRegistry&, FakeWmi&, FakeFiles&)> arrange = nullptr;
  // Expected return of PerformRepairIn. The rows use 1 when every rogue setting was replaced and 0
  // otherwise, even where some change was made and recorded.
  int result;
  // The backup this run kept (an earlier one then moved to dnsbckup.1.bak);
  // none: the folder is as it was.
  std::optional<std::string> backup;
  // How often CoInitializeEx ran. It is 0 on the registry route, and also on the WMI route when
  // the run stops before WMI because the backup could not be made whole or exact.
  int comJoined;
  std::vector<std::wstring> valuesAfter;  // NameServer of each interface afterwards
  // Expected report.rebootRequired. It is 1 only in rows that succeed and either rewrote the
  // registry or had an adapter answer 1.
  int rebootRequired;
  DnsChoice choice = DnsChoice();  // what replaces a rogue setting
  DWORD error = 0;                 // the system's error the report gives
};

// Each DriverCase row runs on its own fresh fixture, so no registry, WMI or file state leaks
// between rows.
class RepairRouteTest : public RepairDriverTest, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(RepairRouteTest, TakesTheRouteOfTheEditionKeepsEveryRecordAndReports) {
  // One row drives the whole check: set the edition, plant the interfaces and the earlier backup,
  // run, then compare folder, report, registry and balances.
  const DriverCase& c = GetParam();
  if (c.windows2000)
    OnWindows2000();
  else
    OnWindowsXp();
  registry.interfaces = c.interfaces;
  if (c.arrange) c.arrange(registry, wmi, files);
  // Every row starts with an earlier record in the folder, so each row also tests whether it is
  // moved aside or left alone.
  WriteWholeFile(backup, kOld);
  // Snapshot for the rows that keep no backup: for them the folder must be byte for byte what it
  // was before the run.
  const Folder folderBefore = FolderContents(dir.path());
  RepairReport report;
  // Every report field starts at a value no outcome produces (7, "x"). A field the driver forgot
  // to set would show up here instead of passing by accident with a zero.
  report.rebootRequired = 7;
  report.busy = 7;
  report.backupKept = 7;
  report.backupPath = L"x";
  report.error = 7;

  // A null location means beside the executable; &c.choice selects what replaces a rogue value,
  // DnsChoice() by default.
  EXPECT_EQ(PerformRepairIn(nullptr, &report, &c.choice), c.result);
  // Hex output, because some rows expect an HRESULT cast to DWORD, such as E_FAIL.
  EXPECT_EQ(report.error, c.error) << std::hex << report.error;

  // A kept backup takes the plain name and pushes the earlier one to dnsbckup.1.bak; "file:" is
  // the prefix FolderContents gives a regular file.
  const Folder expected =
      c.backup ? Folder{{"dnsbckup.bak", "file:" + *c.backup}, {"dnsbckup.1.bak", "file:" + kOld}} : folderBefore;
  EXPECT_EQ(FolderContents(dir.path()), expected);
  // The report names the backup only when one was kept; an empty path otherwise.
  EXPECT_EQ(BytesFromWide(report.backupPath), c.backup ? dir.WindowsPath() + "\\dnsbckup.bak" : "");
  EXPECT_EQ(report.rebootRequired, c.rebootRequired);
  // busy and backupKept must come back 0 from their starting 7 in every row, since no other run
  // shares this lock or folder.
  EXPECT_EQ(report.busy, 0);
  EXPECT_EQ(report.backupKept, 0);
  if (c.backup) {
    // Compares the kept record with the interfaces as they are after the run and as the row set
    // them up.
    EXPECT_TRUE(RestoresExactly(*c.backup, registry.interfaces, c.interfaces));
  }
  EXPECT_EQ(wmi.Calls(WmiStep::CoInitializeEx), c.comJoined);
  std::vector<std::wstring> values;
  // "-" marks an interface with no NameServer value at all, so a deleted value is told apart from
  // an empty string such as Sz("").
  for (const FakeInterface& item : registry.interfaces) values.push_back(item.nameServer.value_or(L"-"));
  EXPECT_EQ(values, c.valuesAfter);
  // No registry key, file handle or COM pairing may be left open on any path, success or failure.
  EXPECT_EQ(registry.OpenKeys(), 0);
  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_THAT(registry.problems, IsEmpty());
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
  ExpectLockBalanced();
}

// A backup recording only {a} with the rogue address; rows with more interfaces append BackupRows
// for each.
const std::string kRogueRows = kBackupHeader + BackupRows("{a}", kRogue);
// What the default DnsChoice writes; every row without a .choice that rewrites the registry
// expects this value.
const std::wstring kReplaced = Sz("8.8.8.8,8.8.4.4");

// Opening the interfaces key fails, so no backup can be read or written and the run reports
// ERROR_ACCESS_DENIED.
void RegistryKeyUnavailable(FakeRegistry& r, FakeWmi&, FakeFiles&) { r.openInterfacesResult = ERROR_ACCESS_DENIED; }
// Fails only the nth call of the given WMI step with E_FAIL, so a row can pick a failure before or
// after a change.
std::function<void(FakeRegistry&, FakeWmi&, FakeFiles&)> WmiFails(WmiStep step, int nth) {
  return [step, nth](FakeRegistry&, FakeWmi& w, FakeFiles&) { w.Fail(step, E_FAIL, nth); };
}
// Captures the adapter list by value, so the lambda holds its own copy when the suite later runs
// it.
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
                   .rebootRequired = 0,
                   .error = ERROR_ACCESS_DENIED},
        DriverCase{.name = "Windows2000RewriteFails",
                   .windows2000 = true,
                   .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .error = ERROR_ACCESS_DENIED},
        // Once something changed, its record stays, whatever the result.
        DriverCase{.name = "Windows2000PartlyRepaired",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)},
                                  {.name = "{b}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED}},
                   .result = 0,
                   .backup = kRogueRows + BackupRows("{b}", kRogue),
                   .comJoined = 0,
                   .valuesAfter = {kReplaced, Sz(kRogue)},
                   .rebootRequired = 0,
                   .error = ERROR_ACCESS_DENIED},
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
                   .rebootRequired = 0,
                   .error = ERROR_ACCESS_DENIED},
        DriverCase{.name = "Windows2000BackupCannotBeWritten",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = [](FakeRegistry&, FakeWmi&, FakeFiles& f) { f.failingWrite = 3; },
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .error = ERROR_IO_DEVICE},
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
                   .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}},
                   .arrange = Adapters({RogueAdapter(L"A"), RogueAdapter(L"B", L"{B}", 1)}),
                   .result = 1,
                   .backup = kRogueRows + BackupRows("{b}", kRogue),
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue), Sz(kRogue)},
                   .rebootRequired = 1},
        // Only adapters whose interface the backup records are changed.
        DriverCase{.name = "WmiLeavesAnAdapterTheBackupDoesNotRecord",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz("10.0.0.1")}},
                   .arrange = Adapters({RogueAdapter(L"A", L"{added since}")}),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz("10.0.0.1")},
                   .rebootRequired = 0},
        // WMI changes nothing without a backup that records every interface.
        DriverCase{
            .name = "WmiWithoutABackupChangesNothing",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry& r, FakeWmi& w, FakeFiles& f) {
                  // With no readable registry there is no backup, so the WMI step is never
                  // reached: CoInitializeEx is not called and the rogue adapter stays as it is.
                  RegistryKeyUnavailable(r, w, f);
                  w.adapters = {RogueAdapter(L"A")};
                },
            .result = 0,
            .backup = std::nullopt,
            .comJoined = 0,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0,
            .error = ERROR_ACCESS_DENIED},
        DriverCase{
            .name = "WmiWithoutAWholeBackupChangesNothing",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry&, FakeWmi& w, FakeFiles& f) {
                  // Leaves the disk too little room for the whole backup file. The run then
                  // reports ERROR_DISK_FULL and must not go on to WMI with a partial record.
                  f.diskSpace = 60;
                  w.adapters = {RogueAdapter(L"A")};
                },
            .result = 0,
            .backup = std::nullopt,
            .comJoined = 0,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0,
            .error = ERROR_DISK_FULL},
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
                   .rebootRequired = 0,
                   .error = ERROR_ACCESS_DENIED},
        DriverCase{.name = "WmiFailsBeforeAnyChange",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = WmiFails(WmiStep::CoCreateInstance, 1),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .error = static_cast<DWORD>(E_FAIL)},
        DriverCase{
            .name = "WmiChangesNothing",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry&, FakeWmi& w, FakeFiles&) {
                  // The first Put fails before any adapter changed. The run keeps no backup, the
                  // folder stays as before, and the report carries E_FAIL.
                  w.adapters = {RogueAdapter(L"A")};
                  w.Fail(WmiStep::Put, E_FAIL, 1);
                },
            .result = 0,
            .backup = std::nullopt,
            .comJoined = 1,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0,
            .error = static_cast<DWORD>(E_FAIL)},
        DriverCase{.name = "WmiFindsNothingRogue",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz("10.0.0.1")}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz("10.0.0.1")},
                   .rebootRequired = 0},
        // What WMI cannot change is changed in the registry, as on Windows
        // 2000, and asks for a restart: an adapter that is not IP-enabled
        // (disconnected), and an interface no adapter shows.
        DriverCase{.name = "WmiRefusesAnAdapterThatIsNotIpEnabled",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}},
                   .arrange = Adapters({RogueAdapter(L"A", L"{a}", 84), RogueAdapter(L"B", L"{b}")}),
                   .result = 1,
                   .backup = kRogueRows + BackupRows("{b}", kRogue),
                   .comJoined = 1,
                   .valuesAfter = {kReplaced, Sz(kRogue)},
                   .rebootRequired = 1},
        DriverCase{.name = "WmiRefusesAndTheRegistryTakesTheChoice",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(std::string("10.0.0.1,") + kRogue)}},
                   .arrange = Adapters({RogueAdapter(L"A", L"{a}", 84)}),
                   .result = 1,
                   .backup = kBackupHeader + BackupRows("{a}", std::string("10.0.0.1,") + kRogue),
                   .comJoined = 1,
                   .valuesAfter = {Sz("10.0.0.1")},
                   .rebootRequired = 1,
                   .choice = {DnsChoiceKind::kKeep, L""}},
        DriverCase{.name = "WmiRefusesAndTheRegistryCannotBeWritten",
                   .windows2000 = false,
                   .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED}},
                   .arrange = Adapters({RogueAdapter(L"A", L"{a}", 84)}),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .error = ERROR_ACCESS_DENIED},
        DriverCase{.name = "WmiShowsNoAdapterOfARogueInterface",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 1,
                   .valuesAfter = {kReplaced},
                   .rebootRequired = 1},
        // The record of what was changed must survive a later failure.
        DriverCase{
            .name = "WmiFailsAfterAChange",
            .windows2000 = false,
            .interfaces = {{"{a}", Sz(kRogue)}},
            .arrange =
                [](FakeRegistry&, FakeWmi& w, FakeFiles&) {
                  // Both adapters carry settingId {a}. The first one is changed and answers 1;
                  // then the second SafeArrayAccessData call fails. The record of the change
                  // stays, and the failure clears rebootRequired to 0.
                  w.adapters = {RogueAdapter(L"A", L"{a}", 1), RogueAdapter(L"B")};
                  w.Fail(WmiStep::SafeArrayAccessData, E_FAIL, 2);
                },
            .result = 0,
            .backup = kRogueRows,
            .comJoined = 1,
            .valuesAfter = {Sz(kRogue)},
            .rebootRequired = 0,
            .error = static_cast<DWORD>(E_FAIL)},
        // Every choice of replacement, on both routes.
        DriverCase{.name = "Windows2000WritesAListJoinedByCommas",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 0,
                   .valuesAfter = {Sz("9.9.9.9,1.1.1.1")},
                   .rebootRequired = 1,
                   .choice = {DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1"}},
        DriverCase{.name = "Windows2000KeepsTheOtherServers",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(std::string("10.0.0.1 ") + kRogue + ",10.0.0.2")}},
                   .result = 1,
                   .backup = kBackupHeader + BackupRows("{a}", std::string("10.0.0.1 ") + kRogue + ",10.0.0.2"),
                   .comJoined = 0,
                   .valuesAfter = {Sz("10.0.0.1,10.0.0.2")},
                   .rebootRequired = 1,
                   .choice = {DnsChoiceKind::kKeep, L""}},
        DriverCase{.name = "Windows2000GoesBackToDhcp",
                   .windows2000 = true,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz("10.0.0.5"))},
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 0,
                   .valuesAfter = {Sz("")},
                   .rebootRequired = 1,
                   .choice = {DnsChoiceKind::kDhcp, L""}},
        // Never a PC without a resolver, never success with a rogue one left:
        // the interface stays, the repair fails, and nothing is lost.
        DriverCase{.name = "Windows2000KeepWithNothingLeft",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(std::string(kRogue) + ",85.255.112.6")}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(std::string(kRogue) + ",85.255.112.6")},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kKeep, L""}},
        DriverCase{.name = "Windows2000KeepNeverTakesDhcpsServers",
                   .windows2000 = true,
                   .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(std::string(kRogue) + " 10.0.0.5"))},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {L"-"},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kKeep, L""}},
        DriverCase{.name = "Windows2000DhcpWithRogueDhcpServers",
                   .windows2000 = true,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz(std::string("10.0.0.5 ") + kRogue))},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kDhcp, L""}},
        DriverCase{.name = "Windows2000DhcpWithoutDhcpServers",
                   .windows2000 = true,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 0,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kDhcp, L""}},
        // The others are still repaired; the record of them stays.
        DriverCase{.name = "Windows2000DhcpForOneOfTwo",
                   .windows2000 = true,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz("10.0.0.5")), {"{b}", Sz(kRogue)}},
                   .result = 0,
                   .backup = kRogueRows + BackupRows("{b}", kRogue),
                   .comJoined = 0,
                   .valuesAfter = {Sz(""), Sz(kRogue)},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kDhcp, L""}},
        DriverCase{.name = "WmiGivesTheList",
                   .windows2000 = false,
                   .interfaces = {{"{a}", Sz(kRogue)}},
                   .arrange = Adapters({RogueAdapter(L"A")}),
                   .result = 1,
                   .backup = kRogueRows,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kList, L"9.9.9.9"}},
        DriverCase{.name = "WmiDhcpWithRogueDhcpServers",
                   .windows2000 = false,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz(kRogue))},
                   .arrange = Adapters({RogueAdapter(L"A")}),
                   .result = 0,
                   .backup = std::nullopt,
                   .comJoined = 1,
                   .valuesAfter = {Sz(kRogue)},
                   .rebootRequired = 0,
                   .choice = {DnsChoiceKind::kDhcp, L""}}),
    RowName());

// ---- The order of things on the WMI route ------------------------------------

decltype(SystemCalls::CoInitializeEx) g_fakeCoInitializeEx = nullptr;
// Runs inside the replaced CoInitializeEx, at the moment the WMI route starts, so a test can
// inspect the files right then.
std::function<void()> g_atCoInitialize;
// Put in place of the system's CoInitializeEx. It runs the check first, then forwards to the
// function that was installed before it.
HRESULT WINAPI CheckThenCoInitializeEx(LPVOID reserved, DWORD model) {
  if (g_atCoInitialize) g_atCoInitialize();
  return g_fakeCoInitializeEx(reserved, model);
}

// WMI must not start until the backup file is complete and closed, so a failure inside WMI can
// never leave a half-written record.
TEST_F(RepairDriverTest, WmiRunsOnlyAfterTheWholeBackupIsClosed) {
  OnWindowsXp();
  // {b} has only a DHCP-given rogue value, yet it still needs its own row in the backup. That is
  // why the check below expects two rows.
  registry.interfaces = {{"{a}", Sz(kRogue)}, WithDhcp({"{b}", std::nullopt}, Sz(kRogue))};
  wmi.adapters = {RogueAdapter(L"A"), RogueAdapter(L"B", L"{b}")};
  int checks = 0;
  g_atCoInitialize = [&] {
    ++checks;
    EXPECT_EQ(files.OpenHandles(), 0);
    size_t rows = 0;
    // No change has been made yet at this moment, so the interfaces passed as both before and
    // after are the same.
    EXPECT_TRUE(RestoresExactly(ReadWholeFile(backup), registry.interfaces, registry.interfaces, &rows));
    EXPECT_EQ(rows, 2u);
  };
  // The current pointer must be saved before the guard swaps it. Read after the swap, it would be
  // the wrapper itself and the call would forward to itself without end.
  g_fakeCoInitializeEx = g_systemCalls.CoInitializeEx;
  ScopedSystemCall guard(g_systemCalls.CoInitializeEx, &CheckThenCoInitializeEx);

  // No arguments: the executable's folder, no report, and the default choice.
  EXPECT_EQ(PerformRepair(), 1);

  EXPECT_EQ(checks, 1);
  // The lambda captures locals of this test by reference; clearing it keeps a later CoInitializeEx
  // from calling into a finished frame.
  g_atCoInitialize = nullptr;
}

// Two runs, one per choice; wmi.execCalls keeps both calls, so their parameters can be checked
// side by side afterwards.
TEST_F(RepairDriverTest, WmiGetsTheChoice) {
  OnWindowsXp();
  const DnsChoice list = {DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1"};
  const DnsChoice dhcp = {DnsChoiceKind::kDhcp, L""};
  for (const DnsChoice* choice : {&list, &dhcp}) {
    registry.interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz("10.0.0.5"))};
    wmi.adapters = {RogueAdapter(L"A")};
    // The DHCP server the adapter reports is not rogue, so going back to DHCP is allowed on this
    // route.
    wmi.adapters[0].dhcpServers = {std::wstring(L"10.0.0.5")};

    EXPECT_EQ(PerformRepairIn(nullptr, nullptr, choice), 1);
  }

  ASSERT_EQ(wmi.execCalls.size(), 2u);
  // The list choice's comma-joined text arrives at WMI split into one entry per server.
  EXPECT_EQ(wmi.execCalls[0].servers, (std::vector<std::wstring>{L"9.9.9.9", L"1.1.1.1"}));
  EXPECT_FALSE(wmi.execCalls[0].nullList);
  EXPECT_TRUE(wmi.execCalls[1].nullList) << "back to DHCP: the parameter is a null list";
}

// ---- One repair at a time --------------------------------------------------------

struct LockCase {
  // Shown as the row's test name through RowName.
  const char* name;
  // Sets how the mutex will answer before the run.
  std::function<void(FakeMutex&)> arrange;
  // 1 when the lock must be refused, so the run returns 0; 0 when the lock is taken and the repair
  // replaces the rogue value.
  int busy;  // else the repair runs
};

class RepairLockTest : public RepairDriverTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(RepairLockTest, ARepairRunsOnlyWithTheLockAndTakesItWithoutWaiting) {
  const LockCase& c = GetParam();
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  c.arrange(mutex);
  RepairReport report;

  // Refused: result 0 with busy set. Taken, including when abandoned: the repair runs and returns
  // 1.
  EXPECT_EQ(PerformRepairIn(nullptr, &report), c.busy == 1 ? 0 : 1);

  EXPECT_EQ(report.busy, c.busy);
  // The "Global\" prefix puts the mutex in the namespace shared by all sessions, so a repair in
  // another user's session also counts as busy.
  EXPECT_THAT(mutex.names, Each(std::wstring(L"Global\\VelmoraDnsRepairTool.Repair")));
  // A timeout of 0 makes a held lock an immediate refusal instead of a wait.
  EXPECT_THAT(mutex.timeouts, Each(0u)) << "never waits for another repair";
  EXPECT_EQ(mutex.OpenHandles(), 0);
  EXPECT_EQ(mutex.takes, mutex.releases);
  EXPECT_THAT(mutex.problems, IsEmpty());
  if (c.busy == 1) {
    // A refused run must not even open the registry or touch a file, so nothing is read or written
    // without the lock.
    EXPECT_EQ(registry.opens, 0) << "nothing read, nothing written";
    EXPECT_THAT(files.log, IsEmpty());
    EXPECT_EQ(registry.interfaces[0].nameServer, Sz(kRogue));
    EXPECT_EQ(report.backupPath, L"");
  } else {
    EXPECT_EQ(registry.interfaces[0].nameServer, kReplaced);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RepairLockTest,
    ::testing::Values(LockCase{"Free", [](FakeMutex&) {}, 0},
                      // Its last holder ended without giving it back: taken.
                      LockCase{"Abandoned", [](FakeMutex& m) { m.wait = FakeMutex::Wait::kAbandoned; }, 0},
                      LockCase{"HeldByAnotherRepair", [](FakeMutex& m) { m.wait = FakeMutex::Wait::kHeldElsewhere; },
                               1},
                      LockCase{"TheWaitFails", [](FakeMutex& m) { m.wait = FakeMutex::Wait::kFails; }, 1},
                      // Another user's repair made it, and this one may not open it.
                      LockCase{"AccessDenied", [](FakeMutex& m) { m.createError = ERROR_ACCESS_DENIED; }, 1},
                      LockCase{"CannotBeMade", [](FakeMutex& m) { m.createError = ERROR_INVALID_HANDLE; }, 1}),
    RowName());

// Every registry query and every file change checks that the mutex is held at that moment. The
// backup is read and written only under the lock.
TEST_F(RepairDriverTest, TheLockIsHeldFromBeforeTheBackupToTheEnd) {
  OnWindowsXp();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  wmi.adapters = {RogueAdapter(L"A")};
  int looks = 0;
  registry.beforeQuery = [&](FakeInterface&, const std::string&, bool) {
    ++looks;
    EXPECT_TRUE(mutex.Held());
  };
  files.beforeChange = [&](const std::string&) {
    ++looks;
    EXPECT_TRUE(mutex.Held());
  };

  EXPECT_EQ(PerformRepair(), 1);

  // Proves the hooks ran at all, so the checks inside them were not skipped.
  EXPECT_GT(looks, 0);
  EXPECT_FALSE(mutex.Held());
  // Exactly one WMI change, made while the lock was still held, before it was given back.
  EXPECT_EQ(wmi.execCalls.size(), 1u);
  ExpectLockBalanced();
}

// Three runs: key opened, key denied, then file creation denied. Each path must give the lock
// back, so three takes and three releases.
TEST_F(RepairDriverTest, EveryPathGivesTheLockBack) {
  OnWindows2000();
  for (const LONG open : {ERROR_SUCCESS, ERROR_ACCESS_DENIED}) {
    registry.interfaces = {{"{a}", Sz(kRogue)}};
    registry.openInterfacesResult = open;
    PerformRepair();
  }
  // openInterfacesResult still holds the denial from the loop's last pass; this run fails at
  // creating the file as well.
  files.createError = ERROR_ACCESS_DENIED;
  PerformRepair();
  ExpectLockBalanced(3);
}

// The stand-in's own mutex, held by another thread as another process's
// repair would hold it.
TEST_F(RepairDriverTest, ARepairWhileAnotherHoldsTheSystemsLockChangesNothing) {
  // The lock here is the system's real mutex, with the same name the repair uses, held by a second
  // thread.
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  std::promise<void> taken;
  std::promise<void> done;
  std::thread other([&] {
    HANDLE lock = kDefaultSystemCalls.CreateMutexW(nullptr, FALSE, RepairLockName);
    EXPECT_EQ(kDefaultSystemCalls.WaitForSingleObject(lock, 0), WAIT_OBJECT_0);
    // The repair starts only once the other thread holds the lock, and done keeps it held until
    // the repair has returned.
    taken.set_value();
    done.get_future().wait();
    kDefaultSystemCalls.ReleaseMutex(lock);
    kDefaultSystemCalls.CloseHandle(lock);
  });
  taken.get_future().wait();
  RepairReport report;
  {
    // Routes the three mutex calls to the real system for this block only, so the repair meets the
    // other thread's lock instead of FakeMutex.
    ScopedSystemCalls systemLock{
        {g_systemCalls.CreateMutexW, kDefaultSystemCalls.CreateMutexW},
        {g_systemCalls.WaitForSingleObject, kDefaultSystemCalls.WaitForSingleObject},
        {g_systemCalls.ReleaseMutex, kDefaultSystemCalls.ReleaseMutex},
    };
    EXPECT_EQ(PerformRepairIn(nullptr, &report), 0);
  }
  // Lets the other thread release and close its handle, then waits for it, before the checks.
  done.set_value();
  other.join();

  EXPECT_EQ(report.busy, 1);
  EXPECT_EQ(registry.opens, 0);
  EXPECT_EQ(registry.interfaces[0].nameServer, Sz(kRogue));
}

// ---- Two runs in one folder ------------------------------------------------------

// Two PCs share a backup folder (a /backup share): each has its own registry
// and its own lock, and the other PC's whole repair falls between this
// one's backup and its change.
class SharedFolderTest : public RepairDriverTest {
 protected:
  // The nested run fires only on the first registry write of this run, after this run's backup is
  // on disk. otherResult is set once the nested run returns, so later writes do not start it
  // again.
  SharedFolderTest() {
    OnWindows2000();
    WriteWholeFile(backup, kOld);
    registry.beforeSet = [this](const FakeRegistryWrite&) {
      if (otherResult != -1) return;
      // Its own registry and lock exist only for the nested call. It therefore neither sees this
      // run's interfaces nor waits on this run's held lock.
      FakeRegistry otherRegistry;
      otherRegistry.interfaces = {{"{b}", Sz(kRogue)}};
      FakeMutex otherLock;
      // The same location, so the nested run finds this run's fresh backup under the plain name
      // and moves it aside to the next number.
      otherResult = PerformRepairIn(&location, &other);
    };
  }

  // A folder given explicitly, so both runs resolve to the same directory whatever their
  // executable paths are.
  BackupLocation location = LocationIn(dir.WindowsPath());
  RepairReport other;
  // -1 until the nested run has happened.
  int otherResult = -1;
};

TEST_F(SharedFolderTest, ARunThatChangedNothingTakesNothingOfTheOtherRun) {
  // This PC's value cannot be written: its run changes nothing.
  registry.interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED}};
  // Every field is checked below: backupPath and backupKept come out differently from the driver
  // rows.
  RepairReport report;

  // With nothing changed, this run's result is 0; its record, moved to dnsbckup.2.bak by the other
  // run, is left there.
  EXPECT_EQ(PerformRepairIn(&location, &report), 0);

  EXPECT_EQ(otherResult, 1);
  EXPECT_EQ(BytesFromWide(other.backupPath), dir.WindowsPath() + "\\dnsbckup.bak");
  // backupKept 1 with no path: the plain name now holds the other run's record, so this run
  // neither deletes nor names that file.
  EXPECT_EQ(report.backupPath, L"") << "the name holds the other run's record";
  EXPECT_EQ(report.backupKept, 1);
  EXPECT_EQ(FolderContents(dir.path()), (Folder{{"dnsbckup.bak", "file:" + kBackupHeader + BackupRows("{b}", kRogue)},
                                                {"dnsbckup.1.bak", "file:" + kOld},
                                                {"dnsbckup.2.bak", "file:" + kRogueRows}}))
      << "neither the other run's record nor the earlier one is deleted or moved";
  EXPECT_EQ(files.OpenHandles(), 0);
}

// This run does change its value after the other run moved its backup aside. It still succeeds,
// but its record now lives under dnsbckup.2.bak.
TEST_F(SharedFolderTest, ARunWhoseBackupWasPutAsideDoesNotNameTheOtherRunsRecord) {
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  RepairReport report;

  EXPECT_EQ(PerformRepairIn(&location, &report), 1);

  EXPECT_EQ(otherResult, 1);
  EXPECT_EQ(BytesFromWide(other.backupPath), dir.WindowsPath() + "\\dnsbckup.bak");
  // Not the plain name, since that file is now the other run's record.
  EXPECT_EQ(report.backupPath, L"");
  EXPECT_EQ(report.backupKept, 1);
  EXPECT_EQ(registry.interfaces[0].nameServer, kReplaced);
  EXPECT_EQ(ReadWholeFile(dir.File("dnsbckup.2.bak")), kRogueRows) << "this run's record, kept";
}

// ---- The folder ----------------------------------------------------------------

TEST_F(RepairDriverTest, DirectoryUnavailableTouchesNothing) {
  // Without a folder for the backup the run stops before anything else. It does not even create
  // the mutex, which shows the folder is settled before the lock.
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  module.path.clear();
  RepairReport report;
  report.rebootRequired = 7;

  EXPECT_EQ(PerformRepairIn(nullptr, &report), 0);

  EXPECT_EQ(registry.opens, 0);
  EXPECT_EQ(wmi.Calls(WmiStep::CoInitializeEx), 0);
  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_EQ(mutex.creates, 0);
  EXPECT_EQ(report.rebootRequired, 0);
  EXPECT_EQ(report.backupPath, L"");
}

// The directory is "C:\" with its own backslash. Appending the file name must not double that
// backslash.
TEST_F(RepairDriverTest, ExecutableInADriveRootPutsTheBackupInTheRoot) {
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  module.path = L"C:\\tolvane.exe";

  // The run fails because this system has no drive C:, but the paths it tried are still in the
  // log.
  EXPECT_EQ(PerformRepair(), 0) << "this system has no drive C:";

  EXPECT_THAT(files.log, Not(IsEmpty()));
  // Only the two file steps, and both are named exactly, with a single backslash after the drive.
  EXPECT_THAT(files.log, Each(::testing::AnyOf("move C:\\dnsbckup.bak C:\\dnsbckup.1.bak", "create C:\\dnsbckup.bak")));
}

// A given folder, with or without a closing backslash, resolves to the same path and receives the
// backup; dir beside the executable stays empty.
TEST_F(RepairDriverTest, AGivenLocationTakesTheBackup) {
  OnWindows2000();
  TempDirectory other;
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  RepairReport report;

  const BackupLocation withoutBackslash = LocationIn(other.WindowsPath());
  const BackupLocation withBackslash = LocationIn(other.WindowsPath() + "\\");
  EXPECT_EQ(withBackslash.path, withoutBackslash.path);

  // The second run finds the first run's record and moves it to dnsbckup.1.bak, so both files hold
  // kRogueRows.
  EXPECT_EQ(PerformRepairIn(&withoutBackslash, &report), 1);
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  EXPECT_EQ(PerformRepairIn(&withBackslash, &report), 1);

  EXPECT_EQ(BytesFromWide(report.backupPath), other.WindowsPath() + "\\dnsbckup.bak");
  EXPECT_EQ(FolderContents(other.path()),
            (Folder{{"dnsbckup.bak", "file:" + kRogueRows}, {"dnsbckup.1.bak", "file:" + kRogueRows}}));
  EXPECT_EQ(FolderContents(dir.path()), Folder{});
}

// A directory of the given length as the program sees it ("Z:", the path,
// a closing backslash), made for real inside the test's directory.
std::string MakeDirectoryOfLength(const TempDirectory& base, size_t length, const std::string& part = "d") {
  // Builds down from the base path, adding components until the POSIX length plus three matches
  // the requested length.
  std::string posix = base.path();
  // "Z:" plus the POSIX path plus a closing backslash, which is the form the ASSERT in
  // KeepsTheBackupAtAnyLength checks, so the POSIX path is three bytes shorter.
  const size_t posixLength = length - 3;  // "Z:" and the closing backslash
  while (posix.size() < posixLength) {
    // The space left after the next "/".
    const size_t room = posixLength - posix.size() - 1;
    // No component so short that the next one would have no room for a name.
    const size_t count = room > 200 ? (room - 200 >= 2 ? 200 : room - 2) : room;
    std::string name;
    while (name.size() + part.size() <= count) name += part;
    // Pads the repeated part out to exactly count bytes with 'd'.
    name.append(count - name.size(), 'd');
    posix += "/" + name;
    // Each component is created on the spot, so the next mkdir has a parent to go into.
    mkdir(posix.c_str(), 0755);
  }
  return posix;
}

struct LongDirectoryCase {
  const char* name;
  // The ASSERT in the test checks this count.
  size_t length;  // the directory with its closing backslash, in bytes on disk
  // True passes a BackupLocation; false leaves it null so the executable's own directory is used.
  bool asFolder;  // given as the folder, else the executable's directory
};

class LongDirectoryTest : public RepairDriverTest, public ::testing::WithParamInterface<LongDirectoryCase> {};

// The 16-bit file functions in the long form take any path the file system
// takes: beyond 260 characters the backup and its numbered names still fit.
TEST_P(LongDirectoryTest, KeepsTheBackupAtAnyLength) {
  const LongDirectoryCase& c = GetParam();
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  const std::string posix = MakeDirectoryOfLength(dir, c.length);
  // The Windows form with its closing backslash, which must be exactly c.length bytes.
  const std::string windows = WindowsPathOf(posix) + "\\";
  ASSERT_EQ(windows.size(), c.length);
  WriteWholeFile(posix + "/dnsbckup.bak", kOld);
  // An executable named "t" in that directory, so its directory is the one of the row's length.
  module.path = WideFromBytes(windows + "t");
  RepairReport report;
  // The folder form without the closing backslash.
  const BackupLocation location = LocationIn(windows.substr(0, windows.size() - 1));

  EXPECT_EQ(PerformRepairIn(c.asFolder ? &location : nullptr, &report), 1);

  EXPECT_EQ(BytesFromWide(report.backupPath), windows + "dnsbckup.bak");
  EXPECT_EQ(FolderContents(posix),
            (Folder{{"dnsbckup.bak", "file:" + kRogueRows}, {"dnsbckup.1.bak", "file:" + kOld}}));
  EXPECT_EQ(registry.interfaces[0].nameServer, kReplaced);
}

// dnsbckup.1.bak is 14 characters: 245 + 14 = 259 and 246 + 14 = 260. These rows therefore fall on
// either side of the classic 260-character limit, and 1000 and 3000 go far past it.
INSTANTIATE_TEST_SUITE_P(Lengths, LongDirectoryTest,
                         ::testing::Values(LongDirectoryCase{.name = "Of245", .length = 245, .asFolder = false},
                                           LongDirectoryCase{.name = "Of246", .length = 246, .asFolder = false},
                                           LongDirectoryCase{.name = "Of259", .length = 259, .asFolder = false},
                                           LongDirectoryCase{.name = "Of1000", .length = 1000, .asFolder = false},
                                           LongDirectoryCase{.name = "FolderOf259", .length = 259, .asFolder = true},
                                           LongDirectoryCase{.name = "FolderOf3000", .length = 3000, .asFolder = true}),
                         RowName());

// Started from a folder whose name the system's code page cannot spell, beside
// one it would take it for: the backup goes where the program is.
TEST_F(RepairDriverTest, TheBackupGoesBesideTheProgramWhateverItsFolderIsCalled) {
  // Three sibling folders: "app" and two others whose names are not ASCII. Only the executable's
  // own folder may receive the backup.
  OnWindows2000();
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  ASSERT_EQ(mkdir(dir.File("app").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("\xC4\x81pp").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("\xE4\xB8\x80\xE8\xA6\xA7\xE8\xA1\xA8").c_str(), 0755), 0);
  // The executable sits in one of the two folders that are not ASCII on each pass; the interfaces
  // are planted again each time.
  for (const char* folder : {"\xC4\x81pp", "\xE4\xB8\x80\xE8\xA6\xA7\xE8\xA1\xA8"}) {
    registry.interfaces = {{"{a}", Sz(kRogue)}};
    module.path = WideFromBytes(dir.WindowsFile(folder) + "\\tolvane.exe");
    RepairReport report;

    EXPECT_EQ(PerformRepairIn(nullptr, &report), 1);

    EXPECT_EQ(BytesFromWide(report.backupPath), dir.WindowsFile(folder) + "\\dnsbckup.bak");
    EXPECT_EQ(FolderContents(dir.File(folder)), (Folder{{"dnsbckup.bak", "file:" + kRogueRows}}));
  }
  // The ASCII sibling must stay empty on both passes.
  EXPECT_EQ(FolderContents(dir.File("app")), Folder{});
}

struct DirectoryCase {
  const char* name;
  // The path the module reports.
  std::wstring modulePath;
  // Expected return of GetModuleDirectory.
  int result;
  // Expected result, closing backslash included; unused when result is 0.
  std::wstring directory;
};

class ModuleDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

// The directory keeps its last backslash, so "C:\tolvane.exe" gives "C:\".
TEST_P(ModuleDirectoryTest, IsThePathUpToItsLastBackslash) {
  const DirectoryCase& c = GetParam();
  FakeModulePath module(c.modulePath);
  // Preset, so a failure that wrote anything at all would show.
  std::wstring destination = L"untouched";

  EXPECT_EQ(GetModuleDirectory(&destination), c.result);

  EXPECT_EQ(destination, c.result == 1 ? c.directory : L"untouched") << "a failure writes nothing";
}

// The path of 260 is 3 + 248 + 9 characters. The 70012-character path must fail without writing.
// So must a name with no backslash, and an empty one.
INSTANTIATE_TEST_SUITE_P(
    Paths, ModuleDirectoryTest,
    ::testing::Values(
        DirectoryCase{.name = "DriveRoot", .modulePath = L"C:\\tolvane.exe", .result = 1, .directory = L"C:\\"},
        DirectoryCase{.name = "Nested",
                      .modulePath = L"C:\\Program Files\\Velmora\\tolvane.exe",
                      .result = 1,
                      .directory = L"C:\\Program Files\\Velmora\\"},
        // Any length: the buffer grows until the path fits.
        DirectoryCase{.name = "PathOf260",
                      .modulePath = L"C:\\" + std::wstring(248, L'd') + L"\\tool.exe",
                      .result = 1,
                      .directory = L"C:\\" + std::wstring(248, L'd') + L"\\"},
        DirectoryCase{.name = "PathOf5000",
                      .modulePath = L"\\\\?\\C:\\" + std::wstring(4980, L'd') + L"\\tool.exe",
                      .result = 1,
                      .directory = L"\\\\?\\C:\\" + std::wstring(4980, L'd') + L"\\"},
        DirectoryCase{.name = "PathThatNeverFits",
                      .modulePath = L"C:\\" + std::wstring(70000, L'd') + L"\\tool.exe",
                      .result = 0,
                      .directory = L""},
        DirectoryCase{.name = "NoBackslash", .modulePath = L"tolvane.exe", .result = 0, .directory = L""},
        DirectoryCase{.name = "NoPath", .modulePath = L"", .result = 0, .directory = L""}),
    RowName());

// A null destination gives 0.
TEST(GetModuleDirectory, NullDestinationFails) { EXPECT_EQ(GetModuleDirectory(nullptr), 0); }

// ---- This build's own system, without any test double ------------------------

std::string ExecutableDirectory() {
  // readlink does not add a terminating NUL, so its length is used. On failure the length is -1,
  // which gives an empty path.
  char target[4096];
  const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
  std::string path(target, length > 0 ? static_cast<size_t>(length) : 0);
  // Keeps the trailing slash. With no slash, rfind gives npos, and npos + 1 wraps to 0, so the
  // result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

// Runs the driver against this build's real system calls. There is no registry here, so a repair
// must fail and leave the folder's files alone.
TEST(PerformRepairOnThisSystem, FailsAndChangesNoFile) {
  const std::string backup = ExecutableDirectory() + "dnsbckup.bak";
  // Starts from no backup file, so the FileExists check below can only see a file this run made.
  std::remove(backup.c_str());
  RepairReport report;

  EXPECT_EQ(PerformRepairIn(nullptr, &report), 0);
  EXPECT_EQ(report.busy, 0) << "no other repair here";
  EXPECT_FALSE(FileExists(backup)) << "no registry here, so no backup either";

  // An earlier record planted by the test; a failing run must leave its bytes as they were.
  WriteWholeFile(backup, kOld);
  EXPECT_EQ(PerformRepair(), 0);
  EXPECT_EQ(ReadWholeFile(backup), kOld) << "an earlier record is never deleted";
  // Removes the planted file, so the executable's folder is left as the test found it.
  std::remove(backup.c_str());
}

}  // namespace
}  // namespace tv::test

// The backup file, byte for byte and read back as an importer would, and the
// rewrite of rogue values in the registry, against the in-memory registry and
// the file doubles over a test directory: which values get a row, which are
// rewritten and read back, and a set of interfaces that changes meanwhile.
#include "repair/name_server_backup.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_code_page.h"
#include "fakes/fake_files.h"
#include "fakes/fake_registry.h"
#include "platform/linux/text_codec.h"
#include "support/backup_readback.h"
#include "support/backup_text.h"
#include "support/registry_import.h"
#include "support/row_name.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

using ::testing::IsEmpty;

// The data each rewrite under the default DnsChoice must carry, compared whole against every
// registry write in the rewrite test: 15 characters and the NUL that Sz adds, the 16 units that
// test's message names.
const std::wstring kReplacement = Sz("8.8.8.8,8.8.4.4");
// An address the cases treat as rogue. Under fix 1, a value that holds it is either replaced or
// the run returns 0.
const char kRogue[] = "85.255.112.5";
// Contents of backups already in the folder before a run. Each ends in CRLF and is told apart by
// its text, so a folder comparison shows which name each one ends up under.
const std::string kEarlier = "an earlier repair's record\r\n";
const std::string kOlder = "an older repair's record\r\n";

// A file kept in the tree: a name in the test data, or a path from the top.
std::string Golden(const std::string& name) {
  // A name without a slash is looked up under TOLVANE_TEST_DATA_DIR, so "backup_no_subkeys.bak"
  // becomes "<data dir>/backup_no_subkeys.bak". A name with a slash, such as each kE2e path, is
  // read as it stands.
  return ReadWholeFile(name.find('/') == std::string::npos ? std::string(TOLVANE_TEST_DATA_DIR) + "/" + name : name);
}
// Ends in '/', so every path built on it holds a slash and Golden reads it without the test-data
// prefix.
const std::string kE2e = std::string(TOLVANE_E2E_EXPECTED_DIR) + "/";
// Subkey names for the Wine scenes. The golden backups hold these names byte for byte, so changing
// one breaks the comparison with the expected files.
const char kGuidA[] = "{0A000000-0000-0000-0000-000000000001}";
const char kGuidB[] = "{0B000000-0000-0000-0000-000000000002}";
const char kGuidC[] = "{0C000000-0000-0000-0000-000000000003}";
const char kGuidD[] = "{0D000000-0000-0000-0000-000000000004}";
const char kGuidE[] = "{0E000000-0000-0000-0000-000000000005}";
const char kGuidF[] = "{0F000000-0000-0000-0000-000000000006}";

// A list of ordinary addresses over 260 bytes, a rogue one last.
std::string LongListEndingInARogue() {
  // 30 items "10.0.0.i,": nine of 9 bytes for i = 1 to 9 and twenty-one of 10 bytes for i = 10 to
  // 30, 291 bytes, then 13 more for the last address, 304 bytes in all.
  std::string list;
  for (int i = 1; i <= 30; ++i) list += "10.0.0." + std::to_string(i) + ",";
  return list + "85.255.112.10";
}

// Takes the interface by value and sets the registry type of its NameServer. In the rewrite cases,
// a NameServer stored as REG_MULTI_SZ, REG_EXPAND_SZ or REG_BINARY gets no row.
FakeInterface WithType(FakeInterface item, DWORD type) {
  item.nameServerType = type;
  return item;
}

// Sets the DHCP-assigned server value, its type and the result its query gives. The defaults
// (REG_SZ, ERROR_SUCCESS) make it readable, and a case passes ERROR_ACCESS_DENIED to make it fail.
FakeInterface WithDhcp(FakeInterface item, std::wstring dhcp, DWORD type = REG_SZ, LONG queryResult = ERROR_SUCCESS) {
  item.dhcpNameServer = std::move(dhcp);
  item.dhcpNameServerType = type;
  item.dhcpQueryResult = queryResult;
  return item;
}

// A walk against the fakes in a fresh folder, with what a test checks after.
class BackupTest : public ::testing::Test {
 protected:
  // Seeds the in-memory registry, runs the backup and repair, then gathers what the checks read.
  // The default DnsChoice gives the kReplacement rewrite that RewriteTest expects.
  void Run(const std::vector<FakeInterface>& interfaces, int fix, const DnsChoice& choice = DnsChoice()) {
    registry.interfaces = interfaces;
    // Copied before the call, because the call rewrites registry.interfaces. RestoresExactly and
    // the count of changed values compare against this copy.
    before = interfaces;
    result = BackupAndFixNameServers(path.c_str(), fix, &outcome, &choice);
    // Rebuilt on every Run from outcome.recorded, turned into UTF-8 so it compares with the
    // std::string names the cases use.
    recorded.clear();
    for (const RecordedInterface& entry : outcome.recorded) recorded.push_back(BytesFromWide(entry.name));
    // Stays nullopt when no backup was left, so ASSERT_TRUE(file) stops a test before it
    // dereferences a missing file.
    file = FileExists(dir.File("dnsbckup.bak")) ? std::optional(ReadWholeFile(dir.File("dnsbckup.bak"))) : std::nullopt;
  }
  // Keys and handles given back, the registry's contract kept.
  void ExpectBalanced() {
    // Counts keys still open when the check runs. A walk that stops early must still close every
    // key it opened.
    EXPECT_EQ(registry.OpenKeys(), 0) << "every key opened is closed";
    // A handle left open would also mean the backup was never closed, and the order test requires
    // it to be closed before any value changes.
    EXPECT_EQ(files.OpenHandles(), 0) << "every file handle is closed";
    // Whatever breach of the registry's contract the in-memory registry noted during the run,
    // listed so that any one of them fails the test.
    EXPECT_THAT(registry.problems, IsEmpty());
  }

  // A fresh folder for each test: File gives the path the test reads and seeds, and WindowsFile
  // gives the form handed to the code under test.
  TempDirectory dir;
  // The path the run is given, with the "\\?\" prefix. The numbered-name test expects
  // outcome.folder.path to equal it exactly.
  std::wstring path = L"\\\\?\\" + WideFromBytes(dir.WindowsFile("dnsbckup.bak"));
  // Neither this nor files is passed to BackupAndFixNameServers. Tests fill and arrange them
  // before Run and read their counters and hooks afterwards.
  FakeRegistry registry;
  FakeFiles files;
  std::vector<FakeInterface> before;
  NameServerBackup outcome;
  // Filled by Run from outcome.recorded. In the rewrite test its length must equal the number of
  // rows the backup restores.
  std::vector<std::string> recorded;  // the interfaces the backup records, UTF-8
  // Starts at -1, neither 0 nor 1, so no expectation on a returned result passes unless Run set
  // it.
  int result = -1;
  std::optional<std::string> file;
};

// ---- The file, byte for byte -------------------------------------------

struct GoldenCase {
  const char* name;
  std::vector<FakeInterface> interfaces;
  int fix;
  // Passed to Golden, so it is either a name in the test data or a full path under kE2e.
  std::string golden;
  // The value BackupAndFixNameServers must return: 1, or 0 when a rogue value was left.
  int result;
};

class BackupGoldenTest : public BackupTest, public ::testing::WithParamInterface<GoldenCase> {};

// Checks four things: the returned value, that a file exists, that its bytes equal the golden, and
// that importing the golden over the registry after the run gives back every value from before.
TEST_P(BackupGoldenTest, WritesTheFileByteForByteAndItRestoresEveryValue) {
  const GoldenCase& c = GetParam();
  Run(c.interfaces, c.fix);

  EXPECT_EQ(result, c.result);
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, Golden(c.golden));
  // Reads the golden rather than *file. The two are the same bytes whenever the byte comparison
  // passes.
  EXPECT_TRUE(RestoresExactly(Golden(c.golden), registry.interfaces, before));
  ExpectBalanced();
}

// NoSubkeys still expects a file and a result of 1 with no interfaces at all. OddValuesWine
// returns 0, because a rogue address stays in a value no row restores exactly.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BackupGoldenTest,
    ::testing::Values(
        GoldenCase{.name = "NoSubkeys", .interfaces = {}, .fix = 0, .golden = "backup_no_subkeys.bak", .result = 1},
        GoldenCase{.name = "MixedValues",
                   .interfaces = {{"{if-absent}", std::nullopt},
                                  {"{if-empty}", Sz("")},
                                  {"{if-long}", Sz(std::string(300, '1'))},
                                  {"{if-comma}", Sz("10.0.0.1,10.0.0.2")},
                                  {"{if-three}", Sz("10.0.0.1,10.0.0.2,10.0.0.3")},
                                  {"{if-escape}", Sz("C:\\dns \"a\"")}},
                   .fix = 0,
                   .golden = "backup_mixed_values.bak",
                   .result = 1},
        // The scenes of the Wine cases, whose backups the importer of Wine
        // reads back there.
        GoldenCase{.name = "AffectedWine",
                   .interfaces = {{kGuidA, Sz("85.255.112.10")},
                                  {kGuidB, Sz("9.9.9.9,8.8.4.4,85.255.112.20")},
                                  {kGuidC, Sz("192.168.1.1")}},
                   .fix = 1,
                   .golden = kE2e + "affected_win2k.bak",
                   .result = 1},
        // What no row can restore exactly is neither recorded nor changed,
        // and a rogue resolver left that way fails the repair.
        GoldenCase{.name = "OddValuesWine",
                   .interfaces = {{kGuidA, Sz(LongListEndingInARogue())},
                                  WithType({kGuidB, MultiSz({"10.0.0.1", "85.255.112.20"})}, REG_MULTI_SZ),
                                  {kGuidC, Sz("10.0.0.1\r\n85.255.112.30")},
                                  WithDhcp({kGuidD, std::nullopt}, Sz("85.255.112.40")),
                                  WithDhcp({kGuidE, Sz("")}, Sz("10.0.0.1 85.255.112.50")),
                                  {kGuidF, Sz("192.168.1.1")}},
                   .fix = 1,
                   .golden = kE2e + "odd_values_win2k.bak",
                   .result = 0}),
    RowName());

// ---- Nothing changes without the whole record on disk ----------------------

struct FileFaultCase {
  const char* name;
  // Sets a fault on the file doubles. It runs after the folder is seeded and snapshotted, so only
  // the run meets it.
  std::function<void(FakeFiles&)> arrange;
};

class BackupFileFaultTest : public BackupTest, public ::testing::WithParamInterface<FileFaultCase> {};

// Forty rogue interfaces: their rows need more than 4 KiB.
std::vector<FakeInterface> FortyRogueInterfaces() {
  // Subkey names run from ...000000000010 to ...000000000049, keeping the last group at 12 digits.
  // Forty rows of more than 4 KiB let the 4096-byte disk fill up partway through the file.
  std::vector<FakeInterface> interfaces;
  for (int i = 0; i < 40; ++i) {
    interfaces.push_back({"{0A000000-0000-0000-0000-0000000000" + std::to_string(10 + i) + "}", Sz(kRogue)});
  }
  return interfaces;
}

TEST_P(BackupFileFaultTest, ChangesNothingAndLeavesTheFolderAsItWas) {
  // Two earlier backups, so a move to a numbered name is needed and a failed or undone move would
  // show in the folder.
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  WriteWholeFile(dir.File("dnsbckup.1.bak"), kOlder);
  // The snapshot each fault's outcome is compared with. After any file fault the folder must match
  // it: no partial new file, and the earlier backups under their first names.
  const auto folderBefore = FolderContents(dir.path());
  GetParam().arrange(files);

  // Every interface is rogue under fix 1, so without the fault the run would rewrite all forty.
  Run(FortyRogueInterfaces(), 1);

  EXPECT_EQ(result, 0);
  EXPECT_THAT(registry.writes, IsEmpty()) << "no value is changed";
  // The count reported for the run stays 0 as well, not only the list of registry writes.
  EXPECT_EQ(outcome.changedValues, 0);
  EXPECT_EQ(FolderContents(dir.path()), folderBefore);
  ExpectBalanced();
}

// failingMove = 1 makes the first move fail. failingWrite picks a write by its number: 1 is the
// header, 9 a later row, and 4 is short with shortWrite. A failed flush or close also leaves
// nothing changed.
INSTANTIATE_TEST_SUITE_P(
    Faults, BackupFileFaultTest,
    ::testing::Values(FileFaultCase{"CannotBeCreated", [](FakeFiles& f) { f.createError = ERROR_ACCESS_DENIED; }},
                      FileFaultCase{"EarlierBackupCannotBeMoved", [](FakeFiles& f) { f.failingMove = 1; }},
                      FileFaultCase{"EveryNumberedNameIsTaken",
                                    [](FakeFiles& f) {
                                      // -1 makes every move fail, and with ERROR_ALREADY_EXISTS
                                      // every numbered name looks taken, so the earlier backup has
                                      // nowhere to go.
                                      f.failingMove = -1;
                                      f.moveError = ERROR_ALREADY_EXISTS;
                                    }},
                      FileFaultCase{"HeaderCannotBeWritten", [](FakeFiles& f) { f.failingWrite = 1; }},
                      FileFaultCase{"ALaterRowCannotBeWritten", [](FakeFiles& f) { f.failingWrite = 9; }},
                      FileFaultCase{"AShortWrite",
                                    [](FakeFiles& f) {
                                      // The fourth write reports fewer bytes than it was given.
                                      // The run must treat that as a failed write, not carry on.
                                      f.failingWrite = 4;
                                      f.shortWrite = true;
                                    }},
                      FileFaultCase{"TheDiskFillsUp", [](FakeFiles& f) { f.diskSpace = 4096; }},
                      FileFaultCase{"TheFlushFails", [](FakeFiles& f) { f.flushFails = true; }},
                      FileFaultCase{"TheCloseFails", [](FakeFiles& f) { f.closeFails = true; }}),
    RowName());

// ---- A walk that stops changes nothing either -------------------------------

struct WalkFailureCase {
  const char* name;
  std::vector<FakeInterface> interfaces;
  // May be null, as in the subkey case, where the fault lives in the interface itself. The test
  // calls it only when it is set.
  std::function<void(FakeRegistry&)> arrange;
};

class BackupWalkFailureTest : public BackupTest, public ::testing::WithParamInterface<WalkFailureCase> {};

TEST_P(BackupWalkFailureTest, ChangesNothingAndLeavesTheFolderAsItWas) {
  const WalkFailureCase& c = GetParam();
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  // Only one earlier backup this time. The walk fails before any file work could be undone, so the
  // folder must match exactly.
  const auto folderBefore = FolderContents(dir.path());
  if (c.arrange) c.arrange(registry);

  Run(c.interfaces, 1);

  EXPECT_EQ(result, 0);
  EXPECT_THAT(registry.writes, IsEmpty());
  EXPECT_EQ(FolderContents(dir.path()), folderBefore);
  // Keys opened and closed must balance even when enumeration or a subkey open stops the walk
  // partway.
  EXPECT_EQ(registry.opens, registry.closes);
  ExpectBalanced();
}

// In two cases the failure comes after a rogue {a} has been seen. Nothing is rewritten, not even
// {a}: a walk that stops leaves no change at all.
INSTANTIATE_TEST_SUITE_P(
    Walks, BackupWalkFailureTest,
    ::testing::Values(WalkFailureCase{"InterfacesKeyCannotBeOpened",
                                      {{"{a}", Sz(kRogue)}},
                                      [](FakeRegistry& r) { r.openInterfacesResult = ERROR_ACCESS_DENIED; }},
                      WalkFailureCase{"EnumerationFailsAtOnce",
                                      {{"{a}", Sz(kRogue)}},
                                      [](FakeRegistry& r) {
                                        // Index 0 makes the very first enumeration call fail,
                                        // before any subkey is seen.
                                        r.enumFailIndex = 0;
                                        r.enumFailCode = ERROR_ACCESS_DENIED;
                                      }},
                      WalkFailureCase{"EnumerationFailsAfterARogueInterface",
                                      {{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}},
                                      [](FakeRegistry& r) {
                                        // The first subkey is listed, then the second listing
                                        // fails with ERROR_MORE_DATA, which the run must not treat
                                        // as the end of the list.
                                        r.enumFailIndex = 1;
                                        r.enumFailCode = ERROR_MORE_DATA;
                                      }},
                      WalkFailureCase{
                          "SubkeyCannotBeOpenedAfterARogueInterface",
                          {{"{a}", Sz(kRogue)},
                           {.name = "{b}", .nameServer = Sz("10.0.0.2"), .openResult = ERROR_ACCESS_DENIED}},
                          nullptr}),
    RowName());

// ---- Which values are rogue, which are rewritten, and what the rows hold -----

struct RewriteCase {
  const char* name;
  int fix;
  std::vector<FakeInterface> interfaces;
  int result;
  // std::nullopt means the value is absent. Compared in registry order with what the run leaves.
  std::vector<std::optional<std::wstring>> after;  // NameServer of each interface afterwards
  // The rows RestoresExactly counts in the file, and also the expected size of recorded.
  size_t rows;                                     // values the backup records
};

class RewriteTest : public BackupTest, public ::testing::WithParamInterface<RewriteCase> {};

// Checks that every value the run changed is one its backup restores, and that every write is a
// single REG_SZ of kReplacement.
TEST_P(RewriteTest, RewritesExactlyWhatItsRowsRestore) {
  const RewriteCase& c = GetParam();
  Run(c.interfaces, c.fix);

  EXPECT_EQ(result, c.result);
  std::vector<std::optional<std::wstring>> after;
  for (const FakeInterface& item : registry.interfaces) after.push_back(item.nameServer);
  EXPECT_EQ(after, c.after);
  int rewritten = 0;
  // A bool adds 0 or 1, so this counts the interfaces whose NameServer now differs from before,
  // and the run's changedValues must equal that count.
  for (size_t i = 0; i < after.size(); ++i) rewritten += after[i] != before[i].nameServer;
  EXPECT_EQ(outcome.changedValues, rewritten);
  std::set<std::string> written;
  for (const FakeRegistryWrite& write : registry.writes) {
    // insert's second member is false for a name already in the set, so two rogue addresses in one
    // value must still be one write.
    EXPECT_TRUE(written.insert(write.interfaceName).second) << "one write per interface";
    EXPECT_EQ(write.valueName, "NameServer");
    EXPECT_EQ(write.type, REG_SZ);
    EXPECT_EQ(write.data, kReplacement) << "the text and its NUL, 16 units";
  }
  ASSERT_TRUE(file);
  size_t rows = 0;
  // Importing the written file over the registry after the run must give back every recorded value
  // exactly, with the row count stored in rows.
  EXPECT_TRUE(RestoresExactly(*file, registry.interfaces, before, &rows));
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(recorded.size(), c.rows) << "the interfaces recorded are those with a row";
  ExpectBalanced();
}

// kReplacement wrapped as the optional each after entry holds, so the cases compare with it
// directly.
const std::optional<std::wstring> kReplaced = kReplacement;

INSTANTIATE_TEST_SUITE_P(
    Values, RewriteTest,
    ::testing::Values(
        RewriteCase{.name = "RogueAlone",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(kRogue)}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "RogueInBackupOnlyMode",
                    .fix = 0,
                    .interfaces = {{"{a}", Sz(kRogue)}},
                    .result = 1,
                    .after = {Sz(kRogue)},
                    .rows = 1},
        RewriteCase{.name = "FixFlagOtherThanOneIsBackupOnly",
                    .fix = 2,
                    .interfaces = {{"{a}", Sz(kRogue)}},
                    .result = 1,
                    .after = {Sz(kRogue)},
                    .rows = 1},
        RewriteCase{.name = "OrdinaryAlone",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("10.0.0.1")}},
                    .result = 1,
                    .after = {Sz("10.0.0.1")},
                    .rows = 1},
        RewriteCase{.name = "RogueSecond",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("10.0.0.1,85.255.112.5")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "TwoRogueAddressesAreOneWrite",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("85.255.112.5,85.255.112.6")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "RogueAfterABlank",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("10.0.0.1, 85.255.112.5")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "RogueThirdOfThree",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("10.0.0.1,10.0.0.2,85.255.112.5")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        // A list separated by blanks alone: inet_addr would read only its first
        // address and stop at the blank.
        RewriteCase{.name = "RogueAfterABlankWithoutAComma",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("10.0.0.1 85.255.112.5")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "RogueBetweenBlanks",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("  85.255.112.5 ")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "EmptyPartsAreSkipped",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(",,10.0.0.1,")}},
                    .result = 1,
                    .after = {Sz(",,10.0.0.1,")},
                    .rows = 1},
        RewriteCase{.name = "EmptyValue",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("")}},
                    .result = 1,
                    .after = {Sz("")},
                    .rows = 1},
        RewriteCase{.name = "NoAddressAtAll",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("abc")}},
                    .result = 1,
                    .after = {Sz("abc")},
                    .rows = 1},
        // An absent value needs a row only where a repair may create it.
        RewriteCase{.name = "AbsentValueHasNoRow",
                    .fix = 1,
                    .interfaces = {{"{a}", std::nullopt}},
                    .result = 1,
                    .after = {std::nullopt},
                    .rows = 0},
        RewriteCase{.name = "AbsentValueHasNoRowInBackupOnlyMode",
                    .fix = 0,
                    .interfaces = {{"{a}", std::nullopt}, WithDhcp({"{b}", std::nullopt}, Sz("10.0.0.1"))},
                    .result = 1,
                    .after = {std::nullopt, std::nullopt},
                    .rows = 0},
        // Read whole, whatever the length.
        RewriteCase{.name = "RogueLastInAValueOver260Bytes",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(LongListEndingInARogue())}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "ValueOf259Bytes",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(std::string(259, '9'))}},
                    .result = 1,
                    .after = {Sz(std::string(259, '9'))},
                    .rows = 1},
        RewriteCase{.name = "RogueAfter260BytesWithoutANul",
                    .fix = 1,
                    .interfaces = {{"{a}", Units(std::string(260, ' ') + kRogue)}},
                    .result = 0,
                    .after = {Units(std::string(260, ' ') + kRogue)},
                    .rows = 0},
        // Every byte escaped: the row is twice the value and more.
        RewriteCase{.name = "ValueOfQuotesOnly",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(std::string(259, '"'))}, {"{b}", Sz(std::string(1000, '\\'))}},
                    .result = 1,
                    .after = {Sz(std::string(259, '"')), Sz(std::string(1000, '\\'))},
                    .rows = 2},
        RewriteCase{.name = "SubkeyNameOf259Characters",
                    .fix = 1,
                    .interfaces = {{std::string(259, 'n'), Sz(kRogue)}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        // No row restores these exactly: they stay, and a rogue one fails the run.
        RewriteCase{.name = "RogueOnALineOfItsOwn",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(std::string("10.0.0.1\r\n") + kRogue)}},
                    .result = 0,
                    .after = {Sz(std::string("10.0.0.1\r\n") + kRogue)},
                    .rows = 0},
        RewriteCase{.name = "RogueAfterATab",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(std::string("10.0.0.1\t") + kRogue)}},
                    .result = 0,
                    .after = {Sz(std::string("10.0.0.1\t") + kRogue)},
                    .rows = 0},
        RewriteCase{.name = "RogueAfterAVerticalTab",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz(std::string("10.0.0.1\v") + kRogue)}},
                    .result = 0,
                    .after = {kReplaced, Sz(std::string("10.0.0.1\v") + kRogue)},
                    .rows = 1},
        RewriteCase{.name = "RogueAfterAFormFeed",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz(std::string("10.0.0.1\f") + kRogue)}},
                    .result = 0,
                    .after = {kReplaced, Sz(std::string("10.0.0.1\f") + kRogue)},
                    .rows = 1},
        // The last character is looked at too.
        RewriteCase{.name = "RogueBeforeATabLast",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz(std::string(kRogue) + "\t")}},
                    .result = 0,
                    .after = {kReplaced, Sz(std::string(kRogue) + "\t")},
                    .rows = 1},
        RewriteCase{.name = "OrdinaryValueWithADeleteLast",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz("10.0.0.1\x7F")}},
                    .result = 1,
                    .after = {kReplaced, Sz("10.0.0.1\x7F")},
                    .rows = 1},
        RewriteCase{.name = "OrdinaryValueWithALineBreak",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(kRogue)}, {"{b}", Sz("10.0.0.1\r\n10.0.0.2")}},
                    .result = 1,
                    .after = {kReplaced, Sz("10.0.0.1\r\n10.0.0.2")},
                    .rows = 1},
        RewriteCase{.name = "RogueSecondStringOfAMultiString",
                    .fix = 1,
                    .interfaces = {WithType({"{a}", MultiSz({"10.0.0.1", kRogue})}, REG_MULTI_SZ)},
                    .result = 0,
                    .after = {MultiSz({"10.0.0.1", kRogue})},
                    .rows = 0},
        RewriteCase{.name = "OrdinaryMultiString",
                    .fix = 1,
                    .interfaces = {WithType({"{a}", MultiSz({"10.0.0.1", "10.0.0.2"})}, REG_MULTI_SZ)},
                    .result = 1,
                    .after = {MultiSz({"10.0.0.1", "10.0.0.2"})},
                    .rows = 0},
        RewriteCase{.name = "RogueExpandString",
                    .fix = 1,
                    .interfaces = {WithType({"{a}", Sz(kRogue)}, REG_EXPAND_SZ)},
                    .result = 0,
                    .after = {Sz(kRogue)},
                    .rows = 0},
        RewriteCase{.name = "BinaryDataNameNoServer",
                    .fix = 1,
                    .interfaces = {WithType({"{a}", Sz(kRogue)}, REG_BINARY)},
                    .result = 1,
                    .after = {Sz(kRogue)},
                    .rows = 0},
        RewriteCase{.name = "RogueWithoutItsNul",
                    .fix = 1,
                    .interfaces = {{"{a}", Units(kRogue)}},
                    .result = 0,
                    .after = {Units(kRogue)},
                    .rows = 0},
        RewriteCase{.name = "RogueAfterAnEmbeddedNul",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("10.0.0.1") + Sz(kRogue)}},
                    .result = 0,
                    .after = {Sz("10.0.0.1") + Sz(kRogue)},
                    .rows = 0},
        RewriteCase{.name = "RogueUnderAKeyNameWithALineBreak",
                    .fix = 1,
                    .interfaces = {{"{a}\r\n[HKEY_LOCAL_MACHINE\\x]", Sz(kRogue)}},
                    .result = 0,
                    .after = {Sz(kRogue)},
                    .rows = 0},
        // Rogue resolvers handed out by DHCP apply when no static value does.
        RewriteCase{.name = "DhcpRogueWithoutAValue",
                    .fix = 1,
                    .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(kRogue))},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "DhcpRogueBehindAnEmptyValue",
                    .fix = 1,
                    .interfaces = {WithDhcp({"{a}", Sz("")}, Sz("10.0.0.1 85.255.112.5"))},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "DhcpRogueInAMultiString",
                    .fix = 1,
                    .interfaces = {WithDhcp({"{a}", std::nullopt}, MultiSz({"10.0.0.1", kRogue}), REG_MULTI_SZ)},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "DhcpRogueBehindAStaticValue",
                    .fix = 1,
                    .interfaces = {WithDhcp({"{a}", Sz("10.0.0.1")}, Sz(kRogue))},
                    .result = 1,
                    .after = {Sz("10.0.0.1")},
                    .rows = 1},
        RewriteCase{.name = "DhcpRogueInBackupOnlyMode",
                    .fix = 0,
                    .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(kRogue))},
                    .result = 1,
                    .after = {std::nullopt},
                    .rows = 1},
        RewriteCase{.name = "DhcpValueUnreadable",
                    .fix = 1,
                    .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(kRogue), REG_SZ, ERROR_ACCESS_DENIED)},
                    .result = 0,
                    .after = {std::nullopt},
                    .rows = 0},
        RewriteCase{.name = "DhcpValueUnreadableInBackupOnlyMode",
                    .fix = 0,
                    .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(kRogue), REG_SZ, ERROR_ACCESS_DENIED)},
                    .result = 0,
                    .after = {std::nullopt},
                    .rows = 0},
        // A value that cannot be read is left, and the run fails; the others
        // are still repaired, since their rows are complete.
        RewriteCase{.name = "ValueUnreadable",
                    .fix = 1,
                    .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .queryResult = ERROR_ACCESS_DENIED},
                                   {"{b}", Sz(kRogue)}},
                    .result = 0,
                    .after = {Sz(kRogue), kReplaced},
                    .rows = 1},
        RewriteCase{.name = "ValueUnreadableInBackupOnlyMode",
                    .fix = 0,
                    .interfaces = {{.name = "{a}", .nameServer = Sz("10.0.0.1"), .queryResult = ERROR_ACCESS_DENIED}},
                    .result = 0,
                    .after = {Sz("10.0.0.1")},
                    .rows = 0},
        RewriteCase{.name = "ValueWithoutAnExactRowInBackupOnlyMode",
                    .fix = 0,
                    .interfaces = {{"{a}", Sz("10.0.0.1")}, WithType({"{b}", MultiSz({"10.0.0.2"})}, REG_MULTI_SZ)},
                    .result = 0,
                    .after = {Sz("10.0.0.1"), MultiSz({"10.0.0.2"})},
                    .rows = 1},
        RewriteCase{.name = "RewriteFailsButTheWalkGoesOn",
                    .fix = 1,
                    .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setResult = ERROR_ACCESS_DENIED},
                                   {"{b}", Sz(kRogue)}},
                    .result = 0,
                    .after = {Sz(kRogue), kReplaced},
                    .rows = 2},
        // Every write is read back: one that reports success and did not
        // take leaves the rogue resolver, and the run fails.
        RewriteCase{.name = "AWriteThatDoesNotTakeFailsTheRun",
                    .fix = 1,
                    .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setIgnored = true}, {"{b}", Sz(kRogue)}},
                    .result = 0,
                    .after = {Sz(kRogue), kReplaced},
                    .rows = 2},
        // Values read in 16 bits: a character this build's code page (UTF-8)
        // cannot spell, a lone surrogate, gives no row; an ordinary one does.
        RewriteCase{.name = "RogueBesideALoneSurrogate",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(L"85.255.112.10,\xD800")}, {"{b}", Sz(kRogue)}},
                    .result = 0,
                    .after = {Sz(L"85.255.112.10,\xD800"), kReplaced},
                    .rows = 1},
        RewriteCase{.name = "RogueBesideCharactersTheCodePageHas",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz("85.255.112.10,\u0101\u4E00")}},
                    .result = 1,
                    .after = {kReplaced},
                    .rows = 1},
        RewriteCase{.name = "TextThatIsNoAddressBesideALoneSurrogate",
                    .fix = 1,
                    .interfaces = {{"{a}", Sz(L"10.0.0.1,\xDFFF")}, {"{b}", Sz(kRogue)}},
                    .result = 1,
                    .after = {Sz(L"10.0.0.1,\xDFFF"), kReplaced},
                    .rows = 1}),
    RowName());

// ---- What replaces a rogue value, as the choice makes it ---------------------

struct ChoiceCase {
  const char* name;
  DnsChoice choice;
  std::vector<FakeInterface> interfaces;
  int result;
  // Registry order, with std::nullopt for an absent value.
  std::vector<std::optional<std::wstring>> after;  // NameServer of each interface afterwards
  // Every write in the order made, including one whose data the registry then stores otherwise.
  std::vector<std::wstring> writes;                // the data of each write, in order
};

class ChoiceTest : public BackupTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Always fix 1 with the case's choice. Whatever was written or left, the backup must still restore
// every original value.
TEST_P(ChoiceTest, WritesWhatTheChoiceMakesOrLeavesTheValue) {
  const ChoiceCase& c = GetParam();
  Run(c.interfaces, 1, c.choice);

  EXPECT_EQ(result, c.result);
  std::vector<std::optional<std::wstring>> after;
  for (const FakeInterface& item : registry.interfaces) after.push_back(item.nameServer);
  EXPECT_EQ(after, c.after);
  std::vector<std::wstring> writes;
  for (const FakeRegistryWrite& write : registry.writes) {
    EXPECT_EQ(write.type, REG_SZ);
    writes.push_back(write.data);
  }
  EXPECT_EQ(writes, c.writes);
  ASSERT_TRUE(file);
  EXPECT_TRUE(RestoresExactly(*file, registry.interfaces, before)) << "the backup gives back every value";
  ExpectBalanced();
}

// kKeep and kDhcp carry an empty list. Only kList's text is used, and it is written joined by
// commas as given.
constexpr DnsChoice kKeep = {DnsChoiceKind::kKeep, L""};
constexpr DnsChoice kDhcp = {DnsChoiceKind::kDhcp, L""};
const DnsChoice kList = {DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1"};
// Both addresses are rogue, so keeping the non-rogue ones leaves nothing.
const std::string kTwoRogue = std::string(kRogue) + ",85.255.112.6";

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTest,
    ::testing::Values(
        ChoiceCase{.name = "ListJoinedByCommas",
                   .choice = kList,
                   .interfaces = {{"{a}", Sz(std::string("10.0.0.1,") + kRogue)}},
                   .result = 1,
                   .after = {Sz("9.9.9.9,1.1.1.1")},
                   .writes = {Sz("9.9.9.9,1.1.1.1")}},
        ChoiceCase{.name = "ListForADhcpRogueWithoutAValue",
                   .choice = kList,
                   .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(kRogue))},
                   .result = 1,
                   .after = {Sz("9.9.9.9,1.1.1.1")},
                   .writes = {Sz("9.9.9.9,1.1.1.1")}},
        // Split on commas and blanks as the rogue test splits it, the rest
        // kept in order and joined by commas.
        ChoiceCase{.name = "KeepDropsOnlyTheRogueServers",
                   .choice = kKeep,
                   .interfaces = {{"{a}", Sz(std::string("10.0.0.1, ") + kRogue + " 10.0.0.2,85.255.112.6")}},
                   .result = 1,
                   .after = {Sz("10.0.0.1,10.0.0.2")},
                   .writes = {Sz("10.0.0.1,10.0.0.2")}},
        ChoiceCase{.name = "KeepKeepsWhatIsNoAddressAsWritten",
                   .choice = kKeep,
                   .interfaces = {{"{a}", Sz(std::string("dns,") + kRogue + ",10.0.0.1,ā")}},
                   .result = 1,
                   .after = {Sz("dns,10.0.0.1,ā")},
                   .writes = {Sz("dns,10.0.0.1,ā")}},
        ChoiceCase{.name = "KeepWithNothingLeft",
                   .choice = kKeep,
                   .interfaces = {{"{a}", Sz(kTwoRogue)}, {"{b}", Sz(std::string("10.0.0.1,") + kRogue)}},
                   .result = 0,
                   .after = {Sz(kTwoRogue), Sz("10.0.0.1")},
                   .writes = {Sz("10.0.0.1")}},
        ChoiceCase{.name = "KeepWithNoResolverLeft",
                   .choice = kKeep,
                   .interfaces = {{"{a}", Sz(std::string("dns,") + kRogue + ",0.0.0.0")}},
                   .result = 0,
                   .after = {Sz(std::string("dns,") + kRogue + ",0.0.0.0")},
                   .writes = {}},
        // Rogue servers from DHCP leave no static setting to keep.
        ChoiceCase{.name = "KeepNeverTakesDhcpsServers",
                   .choice = kKeep,
                   .interfaces = {WithDhcp({"{a}", std::nullopt}, Sz(std::string(kRogue) + " 10.0.0.5")),
                                  WithDhcp({"{b}", Sz("")}, Sz(std::string(kRogue) + " 10.0.0.5"))},
                   .result = 0,
                   .after = {std::nullopt, Sz("")},
                   .writes = {}},
        ChoiceCase{.name = "DhcpEmptiesTheValue",
                   .choice = kDhcp,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz("10.0.0.5 10.0.0.6")),
                                  WithDhcp({"{b}", Sz(kRogue)}, MultiSz({"10.0.0.5", "10.0.0.6"}), REG_MULTI_SZ)},
                   .result = 1,
                   .after = {Sz(""), Sz("")},
                   .writes = {Sz(""), Sz("")}},
        ChoiceCase{.name = "DhcpWithoutDhcpServers",
                   .choice = kDhcp,
                   .interfaces = {{"{a}", Sz(kRogue)},
                                  WithDhcp({"{b}", Sz(kRogue)}, Sz("")),
                                  WithDhcp({"{c}", Sz(kRogue)}, Sz("10.0.0.5"), REG_BINARY)},
                   .result = 0,
                   .after = {Sz(kRogue), Sz(kRogue), Sz(kRogue)},
                   .writes = {}},
        ChoiceCase{.name = "DhcpWithRogueDhcpServers",
                   .choice = kDhcp,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz(kRogue)),
                                  WithDhcp({"{b}", Sz(kRogue)}, Sz(std::string("10.0.0.5 ") + kRogue)),
                                  WithDhcp({"{c}", std::nullopt}, Sz(kRogue))},
                   .result = 0,
                   .after = {Sz(kRogue), Sz(kRogue), std::nullopt},
                   .writes = {}},
        ChoiceCase{.name = "DhcpServersUnreadable",
                   .choice = kDhcp,
                   .interfaces = {WithDhcp({"{a}", Sz(kRogue)}, Sz("10.0.0.5"), REG_SZ, ERROR_ACCESS_DENIED)},
                   .result = 0,
                   .after = {Sz(kRogue)},
                   .writes = {}},
        // Read back, only what the choice asked for counts, even when no
        // rogue resolver is left.
        ChoiceCase{.name = "AListThatReadsBackOtherwise",
                   .choice = kList,
                   .interfaces = {{.name = "{a}", .nameServer = Sz(kRogue), .setStores = Sz("8.8.8.8,8.8.4.4")}},
                   .result = 0,
                   .after = {Sz("8.8.8.8,8.8.4.4")},
                   .writes = {Sz("9.9.9.9,1.1.1.1")}},
        ChoiceCase{.name = "DhcpThatReadsBackOtherwise",
                   .choice = kDhcp,
                   .interfaces = {WithDhcp({.name = "{a}", .nameServer = Sz(kRogue), .setStores = Sz("10.0.0.5")},
                                           Sz("10.0.0.5"))},
                   .result = 0,
                   .after = {Sz("10.0.0.5")},
                   .writes = {Sz("")}}),
    RowName());

// ---- Text the system's code page cannot spell exactly ------------------------

// Under a code page of one byte per character, which writes a character it
// lacks as a near one or as "?".
struct CodePageCase {
  const char* name;
  int fix;
  std::vector<FakeInterface> interfaces;
  int result;
  // NameServer of each interface after the run, in registry order.
  std::vector<std::optional<std::wstring>> after;
  // Compared with what follows kBackupHeader in the file, so a value with no row must leave no
  // bytes at all.
  std::string rows;  // the file after its header
};

class CodePageTest : public BackupTest, public ::testing::WithParamInterface<CodePageCase> {};

// Checks that a value is recorded only when the code page's bytes give back exactly the same
// characters, and that a rogue value left that way fails a fix run.
TEST_P(CodePageTest, GivesARowOnlyToTextThatReadsBackExactly) {
  const CodePageCase& c = GetParam();
  // Kept alive for the whole run. The cases expect the one-byte-per-character behaviour described
  // above.
  FakeCodePage codePage;

  Run(c.interfaces, c.fix);

  EXPECT_EQ(result, c.result);
  std::vector<std::optional<std::wstring>> after;
  for (const FakeInterface& item : registry.interfaces) after.push_back(item.nameServer);
  EXPECT_EQ(after, c.after);
  ASSERT_TRUE(file);
  // Header and rows exactly: a value the code page cannot spell must not leave even a partial row.
  EXPECT_EQ(*file, kBackupHeader + c.rows);
  EXPECT_TRUE(RestoresExactly(*file, registry.interfaces, before));
  ExpectBalanced();
}

INSTANTIATE_TEST_SUITE_P(Texts, CodePageTest,
                         ::testing::Values(
                             // Read as 8-bit text, this was recorded as "85.255.112.10,a?" and
                             // replaced: the backup gave back another value.
                             CodePageCase{
                                 .name = "RogueBesideCharactersTheCodePageLacks",
                                 .fix = 1,
                                 .interfaces = {{"{a}", Sz("85.255.112.10,\u0101\u4E00")}, {"{b}", Sz(kRogue)}},
                                 .result = 0,
                                 .after = {Sz("85.255.112.10,\u0101\u4E00"), kReplaced},
                                 .rows = BackupRows("{b}", kRogue)},
                             CodePageCase{.name = "ValueTheCodePageLacksInBackupOnlyMode",
                                          .fix = 0,
                                          .interfaces = {{"{a}", Sz("10.0.0.1 \u0151")}, {"{b}", Sz(kRogue)}},
                                          .result = 0,
                                          .after = {Sz("10.0.0.1 \u0151"), Sz(kRogue)},
                                          .rows = BackupRows("{b}", kRogue)},
                             // What it has is written in its bytes, as before.
                             CodePageCase{.name = "RogueBesideCharactersTheCodePageHas",
                                          .fix = 1,
                                          .interfaces = {{"{a}", Sz("85.255.112.10,caf\u00E9")}},
                                          .result = 1,
                                          .after = {kReplaced},
                                          .rows = BackupRows("{a}", "85.255.112.10,caf\xE9")},
                             CodePageCase{.name = "RogueUnderAKeyNameTheCodePageLacks",
                                          .fix = 1,
                                          .interfaces = {{"{\u0101}", Sz(kRogue)}, {"{b}", Sz("10.0.0.1")}},
                                          .result = 0,
                                          .after = {Sz(kRogue), Sz("10.0.0.1")},
                                          .rows = BackupRows("{b}", "10.0.0.1")}),
                         RowName());

// ---- A set of interfaces that changes while the run goes on ------------------

// Three rogue interfaces; the fault removes or adds one at some moment. The
// run changes nothing after the moment it sees the change, and fails.
struct SetChangeCase {
  const char* name;
  std::function<void(FakeRegistry&)> arrange;
  // Only a, b and c are collected, so an added {d} never shows, and a removed one shortens the
  // list.
  std::vector<std::optional<std::wstring>> after;  // NameServer of a, b, c afterwards
  // True where the change comes during the rewrite, after the backup is on disk. Then the folder
  // differs and the file must still restore the original values.
  bool backupKept;                                 // else the folder is as it was
};

class SetChangeTest : public BackupTest, public ::testing::WithParamInterface<SetChangeCase> {};

TEST_P(SetChangeTest, ChangesNothingFurtherAndFails) {
  const SetChangeCase& c = GetParam();
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  const auto folderBefore = FolderContents(dir.path());
  // Hooks and failures are set on the registry before Run, which only replaces the interface list.
  c.arrange(registry);

  Run({{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}, {"{c}", Sz(kRogue)}}, 1);

  EXPECT_EQ(result, 0);
  std::vector<std::optional<std::wstring>> after;
  for (const FakeInterface& item : registry.interfaces) {
    if (item.name == "{a}" || item.name == "{b}" || item.name == "{c}") after.push_back(item.nameServer);
  }
  EXPECT_EQ(after, c.after);
  if (c.backupKept) {
    // The new backup and the moved earlier one must both be there.
    EXPECT_NE(FolderContents(dir.path()), folderBefore);
    // Compared against a fixed state with only {a} replaced. Whatever the registry holds at the
    // end, the file must give back the three original rogue values.
    EXPECT_TRUE(RestoresExactly(*file, {{"{a}", kReplacement}, {"{b}", Sz(kRogue)}, {"{c}", Sz(kRogue)}},
                                {{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}, {"{c}", Sz(kRogue)}}));
  } else {
    // No backup must be left when the change is seen before any rewrite, and no value changed.
    EXPECT_EQ(FolderContents(dir.path()), folderBefore);
    EXPECT_THAT(registry.writes, IsEmpty());
  }
  ExpectBalanced();
}

// At the first call of the hook only.
template <typename... Args>
std::function<void(Args...)> Once(std::type_identity_t<std::function<void(Args...)>> action) {
  // Kept in a shared_ptr so every copy of the returned std::function shares one flag. A captured
  // bool would be copied with each copy, and the copies could each fire once.
  auto done = std::make_shared<bool>(false);
  // Args is named by the caller, as in Once<DWORD>. type_identity_t stops it being deduced from
  // the lambda, which has no std::function type.
  return [action, done](Args... args) {
    if (*done) return;
    *done = true;
    action(args...);
  };
}

void RemoveInterface(FakeRegistry& r, const std::string& name) {
  // Erases only the first interface with that name and returns at once, since erase leaves the
  // iterator unusable. A name that is not there changes nothing.
  for (auto it = r.interfaces.begin(); it != r.interfaces.end(); ++it) {
    if (it->name == name) {
      r.interfaces.erase(it);
      return;
    }
  }
}

// An optional that compares with each after entry, as kReplaced does.
const std::optional<std::wstring> kRogueValue = Sz(kRogue);

INSTANTIATE_TEST_SUITE_P(
    Moments, SetChangeTest,
    ::testing::Values(
        // Listed by index: a key removed meanwhile shifts the later ones, and
        // the next one would never be seen.
        SetChangeCase{"RemovedWhileListed",
                      [](FakeRegistry& r) {
                        // The size check makes this fire once without Once. Before the second
                        // listing {a} goes, so {b} moves to index 0 and {c} to index 1. An index
                        // walk would see {b} twice and {c} never.
                        r.beforeEnum = [&r](DWORD index) {
                          if (index == 1 && r.interfaces.size() == 3) RemoveInterface(r, "{a}");
                        };
                      },
                      {kRogueValue, kRogueValue},
                      false},
        SetChangeCase{"AddedWhileListed",
                      [](FakeRegistry& r) {
                        // {d} is added before the very first listing call. The three rogue values
                        // must stay and the folder must be as it was.
                        r.beforeEnum = Once<DWORD>([&r](DWORD) { r.interfaces.push_back({"{d}", Sz(kRogue)}); });
                      },
                      {kRogueValue, kRogueValue, kRogueValue},
                      false},
        SetChangeCase{"RemovedDuringTheWalk",
                      [](FakeRegistry& r) {
                        // Fires before the first value query, so {c} goes while the walk reads
                        // values. Only a and b remain, both unchanged.
                        r.beforeQuery = Once<FakeInterface&, const std::string&, bool>(
                            [&r](FakeInterface&, const std::string&, bool) { RemoveInterface(r, "{c}"); });
                      },
                      {kRogueValue, kRogueValue},
                      false},
        SetChangeCase{"AddedDuringTheWalk",
                      [](FakeRegistry& r) {
                        // A fourth rogue subkey appears partway through the walk, so the set being
                        // backed up no longer matches what was listed.
                        r.beforeQuery = Once<FakeInterface&, const std::string&, bool>(
                            [&r](FakeInterface&, const std::string&, bool) {
                              r.interfaces.push_back({"{d}", Sz(kRogue)});
                            });
                      },
                      {kRogueValue, kRogueValue, kRogueValue},
                      false},
        SetChangeCase{"RemovedDuringTheRewrite",
                      [](FakeRegistry& r) {
                        // Fires before the first write, which is {a}'s. That write still lands, as
                        // the after list shows, and {b} is left rogue.
                        r.beforeSet = Once<const FakeRegistryWrite&>(
                            [&r](const FakeRegistryWrite&) { RemoveInterface(r, "{c}"); });
                      },
                      {kReplaced, kRogueValue},
                      true},
        SetChangeCase{"AddedDuringTheRewrite",
                      [](FakeRegistry& r) {
                        // Same moment: {a} is replaced, {b} and {c} stay rogue, and {d} is never
                        // looked at.
                        r.beforeSet = Once<const FakeRegistryWrite&>([&r](const FakeRegistryWrite&) {
                          r.interfaces.push_back({"{d}", Sz(kRogue)});
                        });
                      },
                      {kReplaced, kRogueValue, kRogueValue},
                      true},
        SetChangeCase{"TheSetCannotBeAskedFor",
                      [](FakeRegistry& r) { r.infoResult = ERROR_ACCESS_DENIED; },
                      {kRogueValue, kRogueValue, kRogueValue},
                      false}),
    RowName());

// The set grows only at the last write. Every write has already been made, yet the run still
// returns 0.
TEST_F(BackupTest, AKeyAddedAtTheLastWriteFailsTheRunThoughEveryWriteWasMade) {
  // Adds {d} just before {b}'s write, the last one, since {a} and {b} are the only values to
  // rewrite.
  registry.beforeSet = [&](const FakeRegistryWrite& write) {
    if (write.interfaceName == "{b}") registry.interfaces.push_back({"{d}", Sz(kRogue)});
  };

  Run({{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}}, 1);

  EXPECT_EQ(result, 0);
  // Both writes count, so the result and the change count disagree on purpose.
  EXPECT_EQ(outcome.changedValues, 2);
  // {d} comes third, after a and b, and was never rewritten.
  EXPECT_EQ(registry.interfaces[2].nameServer, Sz(kRogue));
  ExpectBalanced();
}

// ---- The order of things ----------------------------------------------------

TEST_F(BackupTest, EveryChangeComesAfterTheWholeBackupIsFlushedAndClosed) {
  // {b} is ordinary, so only {a} and {c} are written. {c} has no NameServer, but its rogue DHCP
  // servers still give it a row.
  const std::vector<FakeInterface> interfaces = {
      {"{a}", Sz(kRogue)}, {"{b}", Sz("10.0.0.2")}, WithDhcp({"{c}", std::nullopt}, Sz(kRogue))};
  int checkedWrites = 0;
  // Runs before every registry write, so each check holds at each write, not only at the first.
  registry.beforeSet = [&](const FakeRegistryWrite&) {
    ++checkedWrites;
    EXPECT_EQ(files.OpenHandles(), 0) << "the backup is closed before a value changes";
    // One flush in all, before any change: the whole file is flushed once, not per write.
    EXPECT_EQ(files.flushes, 1);
    size_t rows = 0;
    // The registry as it stands at the write, against the original interfaces. All three rows must
    // already be on disk.
    EXPECT_TRUE(RestoresExactly(ReadWholeFile(dir.File("dnsbckup.bak")), registry.interfaces, interfaces, &rows));
    EXPECT_EQ(rows, interfaces.size()) << "every interface's row is on disk";
  };

  Run(interfaces, 1);

  EXPECT_EQ(result, 1);
  // Two writes, {a}'s and {c}'s, proving the hook's checks ran for each.
  EXPECT_EQ(checkedWrites, 2);
}

TEST_F(BackupTest, AValueChangedSinceItWasRecordedIsLeftAlone) {
  int nameServerQueries = 0;
  // probe separates a look at the value from its full read. The count is kept only for {a}'s
  // NameServer.
  registry.beforeQuery = [&](FakeInterface& item, const std::string& value, bool probe) {
    // The second probe of a's value is the look just before its rewrite.
    if (item.name == "{a}" && value == "NameServer" && probe && ++nameServerQueries == 2) {
      // The first probe took the value's size for the backup. The second is the check before the
      // rewrite, and by then the value holds text the row does not restore.
      item.nameServer = Sz("85.255.112.9,10.0.0.7");
    }
  };

  Run({{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}}, 1);

  // Leaving {a} alone still fails the run, even though {b} was replaced.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(*registry.interfaces[0].nameServer, Sz("85.255.112.9,10.0.0.7"))
      << "a value without a record is never overwritten";
  EXPECT_EQ(*registry.interfaces[1].nameServer, kReplacement);
  ExpectBalanced();
}

TEST_F(BackupTest, AValueThatGrowsBetweenItsSizeAndItsReadIsReadWhole) {
  const std::string grown = LongListEndingInARogue() + ",10.0.0.99";
  bool grew = false;
  // Fires at the first query that is not a probe, the read that follows the size probe, and
  // replaces the value with a longer one.
  registry.beforeQuery = [&](FakeInterface& item, const std::string&, bool probe) {
    if (!probe && !grew) {
      item.nameServer = Sz(grown);
      grew = true;
    }
  };

  // Backup only, so the test sees what was read and recorded, not a rewrite.
  Run({{"{a}", Sz("10.0.0.1")}}, 0);

  EXPECT_EQ(result, 1);
  // The row holds the grown value whole. The read did not stop at the length the probe reported.
  EXPECT_EQ(*file, kBackupHeader + BackupRows("{a}", grown));
}

TEST_F(BackupTest, AnEarlierBackupMovesToTheFirstFreeNumber) {
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  // ".1" is taken, so the earlier backup must move to ".2", not overwrite the older one.
  WriteWholeFile(dir.File("dnsbckup.1.bak"), kOlder);

  Run({{"{a}", Sz(kRogue)}}, 1);

  EXPECT_EQ(result, 1);
  // FolderContents maps each name to "file:" and its text. The older backup keeps its name, and
  // only the new backup holds the header.
  EXPECT_EQ(FolderContents(dir.path()),
            (std::map<std::string, std::string>{{"dnsbckup.bak", "file:" + kBackupHeader + BackupRows("{a}", kRogue)},
                                                {"dnsbckup.1.bak", "file:" + kOlder},
                                                {"dnsbckup.2.bak", "file:" + kEarlier}}));
  // The path the run was given, unchanged, including its "\\?\" prefix.
  EXPECT_EQ(outcome.folder.path, path);
  EXPECT_EQ(outcome.folder.movedTo, L"\\\\?\\" + WideFromBytes(dir.WindowsFile("dnsbckup.2.bak")));
  // Counts the new backup, as the file itself does.
  EXPECT_EQ(outcome.folder.created, 1);
}

// A null path returns 0 before any key is opened. changedValues starts at -1, so the test can see
// the run still set it to 0.
TEST(BackupAndFixNameServers, NullPathTouchesNothing) {
  FakeRegistry registry;
  registry.interfaces = {{"{a}", Sz(kRogue)}};
  NameServerBackup outcome;
  outcome.changedValues = -1;
  EXPECT_EQ(BackupAndFixNameServers(nullptr, 1, &outcome), 0);
  EXPECT_EQ(outcome.changedValues, 0);
  EXPECT_EQ(registry.opens, 0);
}

}  // namespace
}  // namespace tv::test

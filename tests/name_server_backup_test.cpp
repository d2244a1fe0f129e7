// The backup file, byte for byte and read back as an importer would, and the
// rewrite of rogue values in the registry, against the in-memory registry and
// the file doubles over a test directory.
#include "repair/name_server_backup.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "fakes/fake_registry.h"
#include "support/backup_readback.h"
#include "support/backup_text.h"
#include "support/registry_import.h"
#include "support/row_name.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using ::testing::IsEmpty;

const std::string kReplacement = Sz("8.8.8.8,8.8.4.4");
const char kRogue[] = "85.255.112.5";
const std::string kEarlier = "an earlier repair's record\r\n";
const std::string kOlder = "an older repair's record\r\n";

// A file kept in the tree: a name in the test data, or a path from the top.
std::string Golden(const std::string& name) {
  return ReadWholeFile(name.find('/') == std::string::npos ? std::string(TOLVANE_TEST_DATA_DIR) + "/" + name
                                                           : name);
}
const std::string kE2e = std::string(TOLVANE_E2E_EXPECTED_DIR) + "/";
const char kGuidA[] = "{0A000000-0000-0000-0000-000000000001}";
const char kGuidB[] = "{0B000000-0000-0000-0000-000000000002}";
const char kGuidC[] = "{0C000000-0000-0000-0000-000000000003}";
const char kGuidD[] = "{0D000000-0000-0000-0000-000000000004}";
const char kGuidE[] = "{0E000000-0000-0000-0000-000000000005}";
const char kGuidF[] = "{0F000000-0000-0000-0000-000000000006}";

// A list of ordinary addresses over 260 bytes, a rogue one last.
std::string LongListEndingInARogue() {
  std::string list;
  for (int i = 1; i <= 30; ++i) list += "10.0.0." + std::to_string(i) + ",";
  return list + "85.255.112.10";
}

FakeInterface WithType(FakeInterface item, DWORD type) {
  item.nameServerType = type;
  return item;
}

FakeInterface WithDhcp(FakeInterface item, std::string dhcp, DWORD type = REG_SZ,
                       LONG queryResult = ERROR_SUCCESS) {
  item.dhcpNameServer = std::move(dhcp);
  item.dhcpNameServerType = type;
  item.dhcpQueryResult = queryResult;
  return item;
}

// A walk against the fakes in a fresh folder, with what a test checks after.
class BackupTest : public ::testing::Test {
 protected:
  void Run(const std::vector<FakeInterface>& interfaces, int fix) {
    registry.interfaces = interfaces;
    before = interfaces;
    result = BackupAndFixNameServers(path.c_str(), fix, &outcome);
    file = FileExists(dir.File("dnsbckup.bak")) ? std::optional(ReadWholeFile(dir.File("dnsbckup.bak")))
                                                 : std::nullopt;
  }
  // Keys and handles given back, the registry's contract kept.
  void ExpectBalanced() {
    EXPECT_EQ(registry.OpenKeys(), 0) << "every key opened is closed";
    EXPECT_EQ(files.OpenHandles(), 0) << "every file handle is closed";
    EXPECT_THAT(registry.problems, IsEmpty());
  }

  TempDirectory dir;
  std::string path = dir.WindowsPath() + "\\dnsbckup.bak";
  FakeRegistry registry;
  FakeFiles files;
  std::vector<FakeInterface> before;
  NameServerBackup outcome;
  int result = -1;
  std::optional<std::string> file;
};

// ---- The file, byte for byte -------------------------------------------

struct GoldenCase {
  const char* name;
  std::vector<FakeInterface> interfaces;
  int fix;
  std::string golden;
  int result;
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class BackupGoldenTest : public BackupTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(BackupGoldenTest, WritesTheFileByteForByteAndItRestoresEveryValue) {
  const GoldenCase& c = GetParam();
  Run(c.interfaces, c.fix);

  EXPECT_EQ(result, c.result);
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, Golden(c.golden));
  EXPECT_TRUE(RestoresExactly(Golden(c.golden), registry.interfaces, before));
  ExpectBalanced();
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BackupGoldenTest,
    ::testing::Values(
        GoldenCase{"NoSubkeys", {}, 0, "backup_no_subkeys.bak", 1},
        GoldenCase{"MixedValues",
                   {{"{if-absent}", std::nullopt},
                    {"{if-empty}", Sz("")},
                    {"{if-long}", Sz(std::string(300, '1'))},
                    {"{if-comma}", Sz("10.0.0.1,10.0.0.2")},
                    {"{if-three}", Sz("10.0.0.1,10.0.0.2,10.0.0.3")},
                    {"{if-escape}", Sz("C:\\dns \"a\"")}},
                   0, "backup_mixed_values.bak", 1},
        // The scenes of the Wine cases, whose backups the importer of Wine
        // reads back there.
        GoldenCase{"AffectedWine",
                   {{kGuidA, Sz("85.255.112.10")},
                    {kGuidB, Sz("9.9.9.9,8.8.4.4,85.255.112.20")},
                    {kGuidC, Sz("192.168.1.1")}},
                   1, kE2e + "affected_win2k.bak", 1},
        // What no row can restore exactly is neither recorded nor changed,
        // and a rogue resolver left that way fails the repair.
        GoldenCase{"OddValuesWine",
                   {{kGuidA, Sz(LongListEndingInARogue())},
                    WithType({kGuidB, MultiSz({"10.0.0.1", "85.255.112.20"})}, REG_MULTI_SZ),
                    {kGuidC, Sz("10.0.0.1\r\n85.255.112.30")},
                    WithDhcp({kGuidD, std::nullopt}, Sz("85.255.112.40")),
                    WithDhcp({kGuidE, Sz("")}, Sz("10.0.0.1 85.255.112.50")),
                    {kGuidF, Sz("192.168.1.1")}},
                   1, kE2e + "odd_values_win2k.bak", 0}),
    RowName());

// ---- Nothing changes without the whole record on disk ----------------------

struct FileFaultCase {
  const char* name;
  std::function<void(FakeFiles&)> arrange;
};
void PrintTo(const FileFaultCase& c, std::ostream* os) { *os << c.name; }

class BackupFileFaultTest : public BackupTest, public ::testing::WithParamInterface<FileFaultCase> {};

// Forty rogue interfaces: their rows need more than 4 KiB.
std::vector<FakeInterface> FortyRogueInterfaces() {
  std::vector<FakeInterface> interfaces;
  for (int i = 0; i < 40; ++i) {
    interfaces.push_back({"{0A000000-0000-0000-0000-0000000000" + std::to_string(10 + i) + "}", Sz(kRogue)});
  }
  return interfaces;
}

TEST_P(BackupFileFaultTest, ChangesNothingAndLeavesTheFolderAsItWas) {
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  WriteWholeFile(dir.File("dnsbckup.1.bak"), kOlder);
  const auto folderBefore = FolderContents(dir.path());
  GetParam().arrange(files);

  Run(FortyRogueInterfaces(), 1);

  EXPECT_EQ(result, 0);
  EXPECT_THAT(registry.writes, IsEmpty()) << "no value is changed";
  EXPECT_EQ(outcome.changedValues, 0);
  EXPECT_EQ(FolderContents(dir.path()), folderBefore);
  ExpectBalanced();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BackupFileFaultTest,
    ::testing::Values(
        FileFaultCase{"CannotBeCreated", [](FakeFiles& f) { f.createError = ERROR_ACCESS_DENIED; }},
        FileFaultCase{"EarlierBackupCannotBeMoved", [](FakeFiles& f) { f.failingMove = 1; }},
        FileFaultCase{"EveryNumberedNameIsTaken",
                      [](FakeFiles& f) {
                        f.failingMove = -1;
                        f.moveError = ERROR_ALREADY_EXISTS;
                      }},
        FileFaultCase{"HeaderCannotBeWritten", [](FakeFiles& f) { f.failingWrite = 1; }},
        FileFaultCase{"ALaterRowCannotBeWritten", [](FakeFiles& f) { f.failingWrite = 9; }},
        FileFaultCase{"AShortWrite",
                      [](FakeFiles& f) {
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
  std::function<void(FakeRegistry&)> arrange;
};
void PrintTo(const WalkFailureCase& c, std::ostream* os) { *os << c.name; }

class BackupWalkFailureTest : public BackupTest,
                              public ::testing::WithParamInterface<WalkFailureCase> {};

TEST_P(BackupWalkFailureTest, ChangesNothingAndLeavesTheFolderAsItWas) {
  const WalkFailureCase& c = GetParam();
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  const auto folderBefore = FolderContents(dir.path());
  if (c.arrange) c.arrange(registry);

  Run(c.interfaces, 1);

  EXPECT_EQ(result, 0);
  EXPECT_THAT(registry.writes, IsEmpty());
  EXPECT_EQ(FolderContents(dir.path()), folderBefore);
  EXPECT_EQ(registry.opens, registry.closes);
  ExpectBalanced();
}

INSTANTIATE_TEST_SUITE_P(
    Walks, BackupWalkFailureTest,
    ::testing::Values(
        WalkFailureCase{"InterfacesKeyCannotBeOpened", {{"{a}", Sz(kRogue)}},
                        [](FakeRegistry& r) { r.openInterfacesResult = ERROR_ACCESS_DENIED; }},
        WalkFailureCase{"EnumerationFailsAtOnce", {{"{a}", Sz(kRogue)}},
                        [](FakeRegistry& r) {
                          r.enumFailIndex = 0;
                          r.enumFailCode = ERROR_ACCESS_DENIED;
                        }},
        WalkFailureCase{"EnumerationFailsAfterARogueInterface",
                        {{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}},
                        [](FakeRegistry& r) {
                          r.enumFailIndex = 1;
                          r.enumFailCode = ERROR_MORE_DATA;
                        }},
        WalkFailureCase{"SubkeyCannotBeOpenedAfterARogueInterface",
                        {{"{a}", Sz(kRogue)}, {"{b}", Sz("10.0.0.2"), ERROR_ACCESS_DENIED}},
                        nullptr}),
    RowName());

// ---- Which values are rogue, which are rewritten, and what the rows hold -----

struct RewriteCase {
  const char* name;
  std::vector<FakeInterface> interfaces;
  int fix;
  int result;
  std::vector<std::optional<std::string>> after;  // NameServer of each interface afterwards
  size_t rows;                                     // values the backup records
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class RewriteTest : public BackupTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteTest, RewritesExactlyWhatItsRowsRestore) {
  const RewriteCase& c = GetParam();
  Run(c.interfaces, c.fix);

  EXPECT_EQ(result, c.result);
  std::vector<std::optional<std::string>> after;
  for (const FakeInterface& item : registry.interfaces) after.push_back(item.nameServer);
  EXPECT_EQ(after, c.after);
  int rewritten = 0;
  for (size_t i = 0; i < after.size(); ++i) rewritten += after[i] != before[i].nameServer;
  EXPECT_EQ(outcome.changedValues, rewritten);
  std::set<std::string> written;
  for (const FakeRegistryWrite& write : registry.writes) {
    EXPECT_TRUE(written.insert(write.interfaceName).second) << "one write per interface";
    EXPECT_EQ(write.valueName, "NameServer");
    EXPECT_EQ(write.type, REG_SZ);
    EXPECT_EQ(write.data, kReplacement) << "the text and its NUL, 16 bytes";
  }
  ASSERT_TRUE(file);
  size_t rows = 0;
  EXPECT_TRUE(RestoresExactly(*file, registry.interfaces, before, &rows));
  EXPECT_EQ(rows, c.rows);
  ExpectBalanced();
}

const std::optional<std::string> kReplaced = kReplacement;
std::optional<std::string> Same(const std::string& data) { return data; }

INSTANTIATE_TEST_SUITE_P(
    Values, RewriteTest,
    ::testing::Values(
        RewriteCase{"RogueAlone", {{"{a}", Sz(kRogue)}}, 1, 1, {kReplaced}, 1},
        RewriteCase{"RogueInBackupOnlyMode", {{"{a}", Sz(kRogue)}}, 0, 1, {Sz(kRogue)}, 1},
        RewriteCase{"FixFlagOtherThanOneIsBackupOnly", {{"{a}", Sz(kRogue)}}, 2, 1, {Sz(kRogue)}, 1},
        RewriteCase{"OrdinaryAlone", {{"{a}", Sz("10.0.0.1")}}, 1, 1, {Sz("10.0.0.1")}, 1},
        RewriteCase{"RogueSecond", {{"{a}", Sz("10.0.0.1,85.255.112.5")}}, 1, 1, {kReplaced}, 1},
        RewriteCase{"TwoRogueAddressesAreOneWrite", {{"{a}", Sz("85.255.112.5,85.255.112.6")}}, 1,
                    1, {kReplaced}, 1},
        RewriteCase{"RogueAfterABlank", {{"{a}", Sz("10.0.0.1, 85.255.112.5")}}, 1, 1, {kReplaced}, 1},
        RewriteCase{"RogueThirdOfThree", {{"{a}", Sz("10.0.0.1,10.0.0.2,85.255.112.5")}}, 1, 1,
                    {kReplaced}, 1},
        // A list separated by blanks alone: inet_addr would read only its first
        // address and stop at the blank.
        RewriteCase{"RogueAfterABlankWithoutAComma", {{"{a}", Sz("10.0.0.1 85.255.112.5")}}, 1, 1,
                    {kReplaced}, 1},
        RewriteCase{"RogueBetweenBlanks", {{"{a}", Sz("  85.255.112.5 ")}}, 1, 1, {kReplaced}, 1},
        RewriteCase{"EmptyPartsAreSkipped", {{"{a}", Sz(",,10.0.0.1,")}}, 1, 1, {Sz(",,10.0.0.1,")}, 1},
        RewriteCase{"EmptyValue", {{"{a}", Sz("")}}, 1, 1, {Sz("")}, 1},
        RewriteCase{"NoAddressAtAll", {{"{a}", Sz("abc")}}, 1, 1, {Sz("abc")}, 1},
        RewriteCase{"AbsentValueIsRecordedAsADeletion", {{"{a}", std::nullopt}}, 1, 1, {std::nullopt}, 1},
        // Read whole, whatever the length.
        RewriteCase{"RogueLastInAValueOver260Bytes", {{"{a}", Sz(LongListEndingInARogue())}}, 1, 1,
                    {kReplaced}, 1},
        RewriteCase{"ValueOf259Bytes", {{"{a}", Sz(std::string(259, '9'))}}, 1, 1,
                    {Sz(std::string(259, '9'))}, 1},
        RewriteCase{"RogueAfter260BytesWithoutANul",
                    {{"{a}", std::string(260, ' ') + kRogue}}, 1, 0,
                    {std::string(260, ' ') + kRogue}, 0},
        // Every byte escaped: the row is twice the value and more.
        RewriteCase{"ValueOfQuotesOnly", {{"{a}", Sz(std::string(259, '"'))}, {"{b}", Sz(std::string(1000, '\\'))}},
                    1, 1, {Sz(std::string(259, '"')), Sz(std::string(1000, '\\'))}, 2},
        RewriteCase{"SubkeyNameOf259Characters", {{std::string(259, 'n'), Sz(kRogue)}}, 1, 1,
                    {kReplaced}, 1},
        // No row restores these exactly: they stay, and a rogue one fails the run.
        RewriteCase{"RogueOnALineOfItsOwn", {{"{a}", Sz(std::string("10.0.0.1\r\n") + kRogue)}}, 1, 0,
                    {Sz(std::string("10.0.0.1\r\n") + kRogue)}, 0},
        RewriteCase{"RogueAfterATab", {{"{a}", Sz(std::string("10.0.0.1\t") + kRogue)}}, 1, 0,
                    {Sz(std::string("10.0.0.1\t") + kRogue)}, 0},
        RewriteCase{"RogueAfterAVerticalTab",
                    {{"{a}", Sz(kRogue)}, {"{b}", Sz(std::string("10.0.0.1\v") + kRogue)}}, 1, 0,
                    {kReplaced, Sz(std::string("10.0.0.1\v") + kRogue)}, 1},
        RewriteCase{"RogueAfterAFormFeed",
                    {{"{a}", Sz(kRogue)}, {"{b}", Sz(std::string("10.0.0.1\f") + kRogue)}}, 1, 0,
                    {kReplaced, Sz(std::string("10.0.0.1\f") + kRogue)}, 1},
        RewriteCase{"OrdinaryValueWithALineBreak", {{"{a}", Sz(kRogue)}, {"{b}", Sz("10.0.0.1\r\n10.0.0.2")}},
                    1, 1, {kReplaced, Sz("10.0.0.1\r\n10.0.0.2")}, 1},
        RewriteCase{"RogueSecondStringOfAMultiString",
                    {WithType({"{a}", MultiSz({"10.0.0.1", kRogue})}, REG_MULTI_SZ)}, 1, 0,
                    {MultiSz({"10.0.0.1", kRogue})}, 0},
        RewriteCase{"OrdinaryMultiString", {WithType({"{a}", MultiSz({"10.0.0.1", "10.0.0.2"})}, REG_MULTI_SZ)},
                    1, 1, {MultiSz({"10.0.0.1", "10.0.0.2"})}, 0},
        RewriteCase{"RogueExpandString", {WithType({"{a}", Sz(kRogue)}, REG_EXPAND_SZ)}, 1, 0,
                    {Sz(kRogue)}, 0},
        RewriteCase{"BinaryDataNameNoServer", {WithType({"{a}", Sz(kRogue)}, REG_BINARY)}, 1, 1,
                    {Sz(kRogue)}, 0},
        RewriteCase{"RogueWithoutItsNul", {{"{a}", kRogue}}, 1, 0, {Same(kRogue)}, 0},
        RewriteCase{"RogueAfterAnEmbeddedNul", {{"{a}", Sz("10.0.0.1") + Sz(kRogue)}}, 1, 0,
                    {Sz("10.0.0.1") + Sz(kRogue)}, 0},
        RewriteCase{"RogueUnderAKeyNameWithALineBreak", {{"{a}\r\n[HKEY_LOCAL_MACHINE\\x]", Sz(kRogue)}}, 1,
                    0, {Sz(kRogue)}, 0},
        // Rogue resolvers handed out by DHCP apply when no static value does.
        RewriteCase{"DhcpRogueWithoutAValue", {WithDhcp({"{a}", std::nullopt}, Sz(kRogue))}, 1, 1,
                    {kReplaced}, 1},
        RewriteCase{"DhcpRogueBehindAnEmptyValue", {WithDhcp({"{a}", Sz("")}, Sz("10.0.0.1 85.255.112.5"))},
                    1, 1, {kReplaced}, 1},
        RewriteCase{"DhcpRogueInAMultiString",
                    {WithDhcp({"{a}", std::nullopt}, MultiSz({"10.0.0.1", kRogue}), REG_MULTI_SZ)}, 1, 1,
                    {kReplaced}, 1},
        RewriteCase{"DhcpRogueBehindAStaticValue", {WithDhcp({"{a}", Sz("10.0.0.1")}, Sz(kRogue))}, 1, 1,
                    {Sz("10.0.0.1")}, 1},
        RewriteCase{"DhcpRogueInBackupOnlyMode", {WithDhcp({"{a}", std::nullopt}, Sz(kRogue))}, 0, 1,
                    {std::nullopt}, 1},
        RewriteCase{"DhcpValueUnreadable",
                    {WithDhcp({"{a}", std::nullopt}, Sz(kRogue), REG_SZ, ERROR_ACCESS_DENIED)}, 1, 0,
                    {std::nullopt}, 1},
        // A value that cannot be read is left, and the run fails; the others
        // are still repaired, since their rows are complete.
        RewriteCase{"ValueUnreadable",
                    {{"{a}", Sz(kRogue), ERROR_SUCCESS, ERROR_ACCESS_DENIED}, {"{b}", Sz(kRogue)}}, 1, 0,
                    {Sz(kRogue), kReplaced}, 1},
        RewriteCase{"ValueUnreadableInBackupOnlyMode",
                    {{"{a}", Sz("10.0.0.1"), ERROR_SUCCESS, ERROR_ACCESS_DENIED}}, 0, 0,
                    {Sz("10.0.0.1")}, 0},
        RewriteCase{"ValueWithoutAnExactRowInBackupOnlyMode",
                    {{"{a}", Sz("10.0.0.1")}, WithType({"{b}", MultiSz({"10.0.0.2"})}, REG_MULTI_SZ)}, 0,
                    0, {Sz("10.0.0.1"), MultiSz({"10.0.0.2"})}, 1},
        RewriteCase{"RewriteFailsButTheWalkGoesOn",
                    {{"{a}", Sz(kRogue), ERROR_SUCCESS, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
                     {"{b}", Sz(kRogue)}},
                    1, 0, {Sz(kRogue), kReplaced}, 2}),
    RowName());

// ---- The order of things ----------------------------------------------------

TEST_F(BackupTest, EveryChangeComesAfterTheWholeBackupIsFlushedAndClosed) {
  const std::vector<FakeInterface> interfaces = {
      {"{a}", Sz(kRogue)}, {"{b}", Sz("10.0.0.2")}, WithDhcp({"{c}", std::nullopt}, Sz(kRogue))};
  int checkedWrites = 0;
  registry.beforeSet = [&](const FakeRegistryWrite&) {
    ++checkedWrites;
    EXPECT_EQ(files.OpenHandles(), 0) << "the backup is closed before a value changes";
    EXPECT_EQ(files.flushes, 1);
    size_t rows = 0;
    EXPECT_TRUE(RestoresExactly(ReadWholeFile(dir.File("dnsbckup.bak")), registry.interfaces,
                                interfaces, &rows));
    EXPECT_EQ(rows, interfaces.size()) << "every interface's row is on disk";
  };

  Run(interfaces, 1);

  EXPECT_EQ(result, 1);
  EXPECT_EQ(checkedWrites, 2);
}

TEST_F(BackupTest, AValueChangedSinceItWasRecordedIsLeftAlone) {
  int nameServerQueries = 0;
  registry.beforeQuery = [&](FakeInterface& item, const std::string& value, bool probe) {
    // The second probe of a's value is the look just before its rewrite.
    if (item.name == "{a}" && value == "NameServer" && probe && ++nameServerQueries == 2) {
      item.nameServer = Sz("85.255.112.9,10.0.0.7");
    }
  };

  Run({{"{a}", Sz(kRogue)}, {"{b}", Sz(kRogue)}}, 1);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(*registry.interfaces[0].nameServer, Sz("85.255.112.9,10.0.0.7"))
      << "a value without a record is never overwritten";
  EXPECT_EQ(*registry.interfaces[1].nameServer, kReplacement);
  ExpectBalanced();
}

TEST_F(BackupTest, AValueThatGrowsBetweenItsSizeAndItsReadIsReadWhole) {
  const std::string grown = LongListEndingInARogue() + ",10.0.0.99";
  bool grew = false;
  registry.beforeQuery = [&](FakeInterface& item, const std::string&, bool probe) {
    if (!probe && !grew) {
      item.nameServer = Sz(grown);
      grew = true;
    }
  };

  Run({{"{a}", Sz("10.0.0.1")}}, 0);

  EXPECT_EQ(result, 1);
  EXPECT_EQ(*file, kBackupHeader + BackupRows("{a}", grown));
}

TEST_F(BackupTest, AnEarlierBackupMovesToTheFirstFreeNumber) {
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier);
  WriteWholeFile(dir.File("dnsbckup.1.bak"), kOlder);

  Run({{"{a}", Sz(kRogue)}}, 1);

  EXPECT_EQ(result, 1);
  EXPECT_EQ(FolderContents(dir.path()),
            (std::map<std::string, std::string>{
                {"dnsbckup.bak", "file:" + kBackupHeader + BackupRows("{a}", kRogue)},
                {"dnsbckup.1.bak", "file:" + kOlder},
                {"dnsbckup.2.bak", "file:" + kEarlier}}));
  EXPECT_STREQ(outcome.folder.path, path.c_str());
  EXPECT_EQ(std::string(outcome.folder.movedTo), dir.WindowsPath() + "\\dnsbckup.2.bak");
  EXPECT_EQ(outcome.folder.created, 1);
}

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

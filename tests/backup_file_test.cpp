// The backup file's own operations over a test directory: an earlier name of
// any kind put aside and never followed, the exclusive create, checked writes,
// flush and close, and the folder put back, but only as far as it still holds
// what this run left there.
#include "repair/backup_file.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "platform/linux/text_codec.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kVictim = "another user's file\n";

// What may hold the backup's name before a run.
enum class Holder { Nothing, File, Directory, DanglingLink, LiveLink, HardLink };

struct HolderCase {
  const char* name;
  Holder holder;
};

// A path as the product takes it: the long form.
std::wstring Long(const std::string& windowsPath) { return L"\\\\?\\" + WideFromBytes(windowsPath); }

class BackupNameTest : public ::testing::TestWithParam<HolderCase> {
 protected:
  void Plant(Holder holder) {
    const std::string at = dir.File("dnsbckup.bak");
    WriteWholeFile(dir.File("victim"), kVictim);
    switch (holder) {
      case Holder::Nothing: break;
      case Holder::File: WriteWholeFile(at, "an earlier record\r\n"); break;
      case Holder::Directory:
        ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
        WriteWholeFile(at + "/inside", "kept\n");
        break;
      case Holder::DanglingLink: ASSERT_EQ(symlink(dir.File("missing").c_str(), at.c_str()), 0); break;
      case Holder::LiveLink: ASSERT_EQ(symlink(dir.File("victim").c_str(), at.c_str()), 0); break;
      case Holder::HardLink: ASSERT_EQ(link(dir.File("victim").c_str(), at.c_str()), 0); break;
    }
  }

  TempDirectory dir;
  std::wstring path = Long(dir.WindowsFile("dnsbckup.bak"));
  FakeFiles files;
  BackupFolderChange change;
};

TEST_P(BackupNameTest, PutsTheHolderAsideWritesItsOwnFileAndPutsItBack) {
  const Holder holder = GetParam().holder;
  Plant(holder);
  auto folderBefore = FolderContents(dir.path());

  HANDLE file = CreateBackupFile(path, &change);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(AppendLineToFile(file, "row"), 1);
  EXPECT_EQ(CloseBackupFile(file), 1);

  auto expected = folderBefore;
  if (holder != Holder::Nothing) {
    expected["dnsbckup.1.bak"] = expected["dnsbckup.bak"];
    EXPECT_EQ(change.movedTo, Long(dir.WindowsFile("dnsbckup.1.bak")));
    EXPECT_EQ(change.moved.known, 1);
  } else {
    EXPECT_EQ(change.movedTo, L"");
  }
  expected["dnsbckup.bak"] = "file:row\r\n";
  EXPECT_EQ(FolderContents(dir.path()), expected) << "nothing followed, nothing written through a link";
  EXPECT_FALSE(FileExists(dir.File("missing")));
  if (holder == Holder::Directory) {
    EXPECT_EQ(ReadWholeFile(dir.File("dnsbckup.1.bak/inside")), "kept\n");
  }
  EXPECT_EQ(change.created, 1);
  EXPECT_EQ(change.file.known, 1);
  EXPECT_EQ(files.OpenHandles(), 0);

  EXPECT_EQ(UndoBackupFolderChange(&change), 1);

  EXPECT_EQ(FolderContents(dir.path()), folderBefore);
  EXPECT_EQ(change.created, 0);
  EXPECT_EQ(change.kept, 0);
  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "delete by handle"), 1) << "through the checked file";
}

INSTANTIATE_TEST_SUITE_P(Holders, BackupNameTest,
                         ::testing::Values(HolderCase{"Nothing", Holder::Nothing}, HolderCase{"File", Holder::File},
                                           HolderCase{"Directory", Holder::Directory},
                                           HolderCase{"DanglingLink", Holder::DanglingLink},
                                           HolderCase{"LiveLink", Holder::LiveLink},
                                           HolderCase{"HardLink", Holder::HardLink}),
                         RowName());

struct CreateCall {
  std::string path;
  DWORD access, share, disposition, flags;
  bool security, templateFile;
};
std::vector<CreateCall> g_creates;
std::string g_plantBeforeCreate;  // a link to plant at the name just before the create
HANDLE WINAPI RecordCreate(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                           DWORD flags, HANDLE templateFile) {
  g_creates.push_back(
      {PathInBooks(path), access, share, disposition, flags, security != nullptr, templateFile != nullptr});
  const bool creates = disposition == CREATE_NEW;
  if (creates && !g_plantBeforeCreate.empty()) {
    std::string posix = PathInBooks(path).substr(2);
    for (char& c : posix) {
      if (c == '\\') c = '/';
    }
    if (symlink(g_plantBeforeCreate.c_str(), posix.c_str()) != 0) return INVALID_HANDLE_VALUE;
  }
  return kDefaultSystemCalls.CreateFileW(path, access, share, security, disposition, flags, templateFile);
}

TEST(CreateBackupFile, CreatesExclusivelyWithoutFollowingALinkSharedForReadingOnly) {
  TempDirectory dir;
  const std::string path = dir.WindowsFile("dnsbckup.bak");
  g_creates.clear();
  g_plantBeforeCreate.clear();
  ScopedSystemCall guard(g_systemCalls.CreateFileW, &RecordCreate);
  BackupFolderChange change;

  HANDLE file = CreateBackupFile(Long(path), &change);

  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CloseBackupFile(file), 1);
  ASSERT_EQ(g_creates.size(), 1u);
  const CreateCall& call = g_creates[0];
  EXPECT_EQ(call.path, path);
  EXPECT_EQ(call.access, GENERIC_WRITE);
  EXPECT_EQ(call.share, FILE_SHARE_READ);
  EXPECT_EQ(call.disposition, CREATE_NEW);
  EXPECT_EQ(call.flags, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  EXPECT_FALSE(call.security);
  EXPECT_FALSE(call.templateFile);
}

// Another user plants a link at the name between the move and the create.
TEST(CreateBackupFile, ALinkPlantedAfterTheMoveIsRefusedAndTheEarlierRecordKept) {
  TempDirectory dir;
  const std::string path = dir.WindowsFile("dnsbckup.bak");
  WriteWholeFile(dir.File("dnsbckup.bak"), "an earlier record\r\n");
  WriteWholeFile(dir.File("victim"), kVictim);
  g_creates.clear();
  g_plantBeforeCreate = dir.File("victim");
  ScopedSystemCall guard(g_systemCalls.CreateFileW, &RecordCreate);
  BackupFolderChange change;

  EXPECT_EQ(CreateBackupFile(Long(path), &change), INVALID_HANDLE_VALUE);
  g_plantBeforeCreate.clear();
  UndoBackupFolderChange(&change);

  EXPECT_EQ(FolderContents(dir.path()),
            (std::map<std::string, std::string>{{"dnsbckup.bak", "link:" + dir.File("victim")},
                                                {"dnsbckup.1.bak", "file:an earlier record\r\n"},
                                                {"victim", "file:" + kVictim}}))
      << "the link is neither followed nor removed, and the record keeps its number";
}

TEST(CreateBackupFile, TakesTheFirstFreeNumberAfterTheTakenOnes) {
  TempDirectory dir;
  const std::string path = dir.WindowsFile("dnsbckup.bak");
  WriteWholeFile(dir.File("dnsbckup.bak"), "third\r\n");
  WriteWholeFile(dir.File("dnsbckup.1.bak"), "first\r\n");
  ASSERT_EQ(mkdir(dir.File("dnsbckup.2.bak").c_str(), 0755), 0);
  BackupFolderChange change;

  HANDLE file = CreateBackupFile(Long(path), &change);

  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CloseBackupFile(file), 1);
  EXPECT_EQ(FolderContents(dir.path()), (std::map<std::string, std::string>{{"dnsbckup.bak", "file:"},
                                                                            {"dnsbckup.1.bak", "file:first\r\n"},
                                                                            {"dnsbckup.2.bak", "dir"},
                                                                            {"dnsbckup.3.bak", "file:third\r\n"}}));
}

TEST(CreateBackupFile, AnEmptyPathIsNotTouched) {
  FakeFiles files;
  BackupFolderChange change;

  EXPECT_EQ(CreateBackupFile(L"", &change), INVALID_HANDLE_VALUE);

  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_EQ(change.path, L"");
  EXPECT_EQ(change.created, 0);
}

// ---- Writes, flush and close, each checked ----------------------------------

// The faults to force (none unless a row says so), and the two results.
struct WriteCase {
  const char* name;
  int failingWrite = 0;
  bool shortWrite = false;
  bool flushFails = false;
  bool closeFails = false;
  int appended;  // AppendLineToFile's result
  int closed;    // CloseBackupFile's result
};

class BackupWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(BackupWriteTest, ReportsEveryByteNotWrittenAndClosesTheHandleAnyway) {
  const WriteCase& c = GetParam();
  TempDirectory dir;
  FakeFiles files;
  files.failingWrite = c.failingWrite;
  files.shortWrite = c.shortWrite;
  files.flushFails = c.flushFails;
  files.closeFails = c.closeFails;
  BackupFolderChange change;
  const std::string path = dir.WindowsFile("dnsbckup.bak");
  HANDLE file = CreateBackupFile(Long(path), &change);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  EXPECT_EQ(AppendLineToFile(file, "a row of text"), c.appended);
  EXPECT_EQ(CloseBackupFile(file), c.closed);

  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_THAT(files.log, ElementsAre("move " + path + " " + dir.WindowsFile("dnsbckup.1.bak"), "create " + path,
                                     "flush", "close"));
  if (c.appended == 1) {
    EXPECT_EQ(ReadWholeFile(dir.File("dnsbckup.bak")), "a row of text\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BackupWriteTest,
    ::testing::Values(WriteCase{.name = "AllWell", .appended = 1, .closed = 1},
                      WriteCase{.name = "TextFails", .failingWrite = 1, .appended = 0, .closed = 1},
                      WriteCase{.name = "TextShort", .failingWrite = 1, .shortWrite = true, .appended = 0, .closed = 1},
                      WriteCase{.name = "LineEndFails", .failingWrite = 2, .appended = 0, .closed = 1},
                      WriteCase{
                          .name = "LineEndShort", .failingWrite = 2, .shortWrite = true, .appended = 0, .closed = 1},
                      WriteCase{.name = "FlushFails", .flushFails = true, .appended = 1, .closed = 0},
                      WriteCase{.name = "CloseFails", .closeFails = true, .appended = 1, .closed = 0}),
    RowName());

TEST(AppendLineToFile, NullTextWritesNothing) {
  FakeFiles files;
  EXPECT_EQ(AppendLineToFile(INVALID_HANDLE_VALUE, nullptr), 0);
  EXPECT_EQ(files.writes, 0);
}

// ---- Taking the change back: only what is still this run's own --------------

// What happens in the folder between this run's backup and its undo.
enum class Meanwhile {
  kNothing,
  kAnotherRunTookTheName,  // moved this run's file aside and made its own
  kAnotherRunMovedBack,    // put the earlier record back over a freed name
  kFileReplaced,           // this run's file was replaced by another of the same name
  kEarlierRecordReplaced,  // the moved record was replaced at its number
};

struct UndoCase {
  const char* name;
  Meanwhile meanwhile;
  bool handleDeletion = true;  // the system has SetFileInformationByHandle
  bool deleteFails = false;
  int identityFails = 0;  // this GetFileInformationByHandle call fails (0: none)
  int restored;           // what the undo answers
  // The folder after the undo: each name's bytes ("file:" ...).
  std::map<std::string, std::string> after;
};

const std::string kEarlier = "file:an earlier record\r\n";
const std::string kOurs = "file:our rows\r\n";
const std::string kTheirs = "file:another run's rows\r\n";

class UndoTest : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoTest, TakesBackOnlyWhatIsStillItsOwnAndElseLeavesEveryFile) {
  const UndoCase& c = GetParam();
  TempDirectory dir;
  WriteWholeFile(dir.File("dnsbckup.bak"), kEarlier.substr(5));
  FakeFiles files;
  files.noHandleDeletion = !c.handleDeletion;
  BackupFolderChange change;
  HANDLE file = CreateBackupFile(Long(dir.WindowsFile("dnsbckup.bak")), &change);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_EQ(AppendLineToFile(file, "our rows"), 1);
  ASSERT_EQ(CloseBackupFile(file), 1);
  const std::string name = dir.File("dnsbckup.bak");
  // A file removed meanwhile is held elsewhere, so that its inode (this
  // system's file index) is not handed to the file that replaces it.
  TempDirectory elsewhere;
  switch (c.meanwhile) {
    case Meanwhile::kNothing: break;
    case Meanwhile::kAnotherRunTookTheName:
      ASSERT_EQ(rename(name.c_str(), dir.File("dnsbckup.2.bak").c_str()), 0);
      WriteWholeFile(name, kTheirs.substr(5));
      break;
    case Meanwhile::kAnotherRunMovedBack:
      ASSERT_EQ(rename(name.c_str(), dir.File("dnsbckup.2.bak").c_str()), 0);
      ASSERT_EQ(rename(dir.File("dnsbckup.1.bak").c_str(), name.c_str()), 0);
      break;
    case Meanwhile::kFileReplaced:
      ASSERT_EQ(link(name.c_str(), elsewhere.File("held").c_str()), 0);
      ASSERT_EQ(unlink(name.c_str()), 0);
      WriteWholeFile(name, kTheirs.substr(5));
      break;
    case Meanwhile::kEarlierRecordReplaced:
      ASSERT_EQ(link(dir.File("dnsbckup.1.bak").c_str(), elsewhere.File("held").c_str()), 0);
      ASSERT_EQ(unlink(dir.File("dnsbckup.1.bak").c_str()), 0);
      WriteWholeFile(dir.File("dnsbckup.1.bak"), kTheirs.substr(5));
      break;
  }
  files.deleteFails = c.deleteFails;
  files.failingIdentity = c.identityFails == 0 ? 0 : files.identities + c.identityFails;
  files.log.clear();

  EXPECT_EQ(UndoBackupFolderChange(&change), c.restored);

  EXPECT_EQ(FolderContents(dir.path()), c.after);
  EXPECT_EQ(change.kept, 1 - c.restored);
  EXPECT_EQ(files.OpenHandles(), 0);
  if (c.restored == 0) {
    for (const std::string& entry : files.log) {
      EXPECT_TRUE(entry.rfind("open ", 0) == 0 || entry == "close" || c.deleteFails) << entry;
    }
    EXPECT_EQ(UndoBackupFolderChange(&change), 0) << "a kept change stays kept";
  } else {
    const std::string deletion =
        c.handleDeletion ? std::string("delete by handle") : "delete " + dir.WindowsFile("dnsbckup.bak");
    EXPECT_THAT(files.log, ::testing::Contains(deletion));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UndoTest,
    ::testing::Values(
        UndoCase{.name = "NothingHappenedMeanwhile",
                 .meanwhile = Meanwhile::kNothing,
                 .restored = 1,
                 .after = {{"dnsbckup.bak", kEarlier}}},
        // Before Vista: by name, right after the check.
        UndoCase{.name = "NothingHappenedMeanwhileWithoutHandleDeletion",
                 .meanwhile = Meanwhile::kNothing,
                 .handleDeletion = false,
                 .restored = 1,
                 .after = {{"dnsbckup.bak", kEarlier}}},
        // Another run in the same folder put this run's file aside and wrote
        // its own: neither its file nor the earlier record may go.
        UndoCase{.name = "AnotherRunTookTheName",
                 .meanwhile = Meanwhile::kAnotherRunTookTheName,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kTheirs}, {"dnsbckup.1.bak", kEarlier}, {"dnsbckup.2.bak", kOurs}}},
        UndoCase{.name = "AnotherRunTookTheNameWithoutHandleDeletion",
                 .meanwhile = Meanwhile::kAnotherRunTookTheName,
                 .handleDeletion = false,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kTheirs}, {"dnsbckup.1.bak", kEarlier}, {"dnsbckup.2.bak", kOurs}}},
        UndoCase{.name = "AnotherRunMovedTheRecordBack",
                 .meanwhile = Meanwhile::kAnotherRunMovedBack,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kEarlier}, {"dnsbckup.2.bak", kOurs}}},
        UndoCase{.name = "TheFileWasReplaced",
                 .meanwhile = Meanwhile::kFileReplaced,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kTheirs}, {"dnsbckup.1.bak", kEarlier}}},
        UndoCase{.name = "TheEarlierRecordWasReplaced",
                 .meanwhile = Meanwhile::kEarlierRecordReplaced,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kOurs}, {"dnsbckup.1.bak", kTheirs}}},
        // The move back replaces nothing; the record stays under its number.
        UndoCase{.name = "TheFileCannotBeDeleted",
                 .meanwhile = Meanwhile::kNothing,
                 .deleteFails = true,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kOurs}, {"dnsbckup.1.bak", kEarlier}}},
        UndoCase{.name = "TheMovedRecordCannotBeIdentified",
                 .meanwhile = Meanwhile::kNothing,
                 .identityFails = 1,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kOurs}, {"dnsbckup.1.bak", kEarlier}}},
        UndoCase{.name = "TheFileCannotBeIdentified",
                 .meanwhile = Meanwhile::kNothing,
                 .identityFails = 2,
                 .restored = 0,
                 .after = {{"dnsbckup.bak", kOurs}, {"dnsbckup.1.bak", kEarlier}}}),
    RowName());

// Without its identity a file could not be told from another run's later:
// nothing is written to it, and nobody takes it back.
TEST(CreateBackupFile, AFileWhoseIdentityCannotBeReadIsNotUsed) {
  TempDirectory dir;
  FakeFiles files;
  files.failingIdentity = 1;
  BackupFolderChange change;

  EXPECT_EQ(CreateBackupFile(Long(dir.WindowsFile("dnsbckup.bak")), &change), INVALID_HANDLE_VALUE);

  EXPECT_EQ(change.created, 1);
  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_EQ(UndoBackupFolderChange(&change), 0);
  EXPECT_EQ(FolderContents(dir.path()), (std::map<std::string, std::string>{{"dnsbckup.bak", "file:"}}));
}

}  // namespace
}  // namespace tv::test

// The backup file's own operations over a test directory: an earlier name of
// any kind put aside and never followed, the exclusive create, checked writes,
// flush and close, and the folder put back.
#include "repair/backup_file.h"

#include <unistd.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_files.h"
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
  std::string path = dir.WindowsFile("dnsbckup.bak");
  FakeFiles files;
  BackupFolderChange change;
};

TEST_P(BackupNameTest, PutsTheHolderAsideWritesItsOwnFileAndPutsItBack) {
  const Holder holder = GetParam().holder;
  Plant(holder);
  auto folderBefore = FolderContents(dir.path());

  HANDLE file = CreateBackupFile(path.c_str(), &change);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(AppendLineToFile(file, "row"), 1);
  EXPECT_EQ(CloseBackupFile(file), 1);

  auto expected = folderBefore;
  if (holder != Holder::Nothing) {
    expected["dnsbckup.1.bak"] = expected["dnsbckup.bak"];
    EXPECT_EQ(std::string(change.movedTo), dir.WindowsFile("dnsbckup.1.bak"));
  } else {
    EXPECT_STREQ(change.movedTo, "");
  }
  expected["dnsbckup.bak"] = "file:row\r\n";
  EXPECT_EQ(FolderContents(dir.path()), expected) << "nothing followed, nothing written through a link";
  EXPECT_FALSE(FileExists(dir.File("missing")));
  if (holder == Holder::Directory) {
    EXPECT_EQ(ReadWholeFile(dir.File("dnsbckup.1.bak/inside")), "kept\n");
  }
  EXPECT_EQ(change.created, 1);
  EXPECT_EQ(files.OpenHandles(), 0);

  UndoBackupFolderChange(&change);

  EXPECT_EQ(FolderContents(dir.path()), folderBefore);
  EXPECT_EQ(change.created, 0);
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
HANDLE WINAPI RecordCreate(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                           DWORD flags, HANDLE templateFile) {
  g_creates.push_back({path, access, share, disposition, flags, security != nullptr, templateFile != nullptr});
  if (!g_plantBeforeCreate.empty()) {
    std::string posix = std::string(path).substr(2);
    for (char& c : posix) {
      if (c == '\\') c = '/';
    }
    if (symlink(g_plantBeforeCreate.c_str(), posix.c_str()) != 0) return INVALID_HANDLE_VALUE;
  }
  return kDefaultSystemCalls.CreateFileA(path, access, share, security, disposition, flags, templateFile);
}

TEST(CreateBackupFile, CreatesExclusivelyWithoutFollowingALinkSharedForReadingOnly) {
  TempDirectory dir;
  const std::string path = dir.WindowsFile("dnsbckup.bak");
  g_creates.clear();
  g_plantBeforeCreate.clear();
  ScopedSystemCall guard(g_systemCalls.CreateFileA, &RecordCreate);
  BackupFolderChange change;

  HANDLE file = CreateBackupFile(path.c_str(), &change);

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
  ScopedSystemCall guard(g_systemCalls.CreateFileA, &RecordCreate);
  BackupFolderChange change;

  EXPECT_EQ(CreateBackupFile(path.c_str(), &change), INVALID_HANDLE_VALUE);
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

  HANDLE file = CreateBackupFile(path.c_str(), &change);

  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CloseBackupFile(file), 1);
  EXPECT_EQ(FolderContents(dir.path()), (std::map<std::string, std::string>{{"dnsbckup.bak", "file:"},
                                                                            {"dnsbckup.1.bak", "file:first\r\n"},
                                                                            {"dnsbckup.2.bak", "dir"},
                                                                            {"dnsbckup.3.bak", "file:third\r\n"}}));
}

TEST(CreateBackupFile, APathWithoutRoomForItsNumberedNamesIsNotTouched) {
  FakeFiles files;
  BackupFolderChange change;
  const std::string path = "Z:\\" + std::string(kBackupPathCapacity - 8, 'd') + "\\x.bak";

  EXPECT_EQ(CreateBackupFile(path.c_str(), &change), INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateBackupFile(nullptr, &change), INVALID_HANDLE_VALUE);

  EXPECT_THAT(files.log, IsEmpty());
  EXPECT_STREQ(change.path, "");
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
  HANDLE file = CreateBackupFile(path.c_str(), &change);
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

TEST(UndoBackupFolderChange, PutsTheEarlierRecordBackWhenTheNewFileCannotGo) {
  TempDirectory dir;
  WriteWholeFile(dir.File("dnsbckup.bak"), "an earlier record\r\n");
  FakeFiles files;
  BackupFolderChange change;
  HANDLE file = CreateBackupFile(dir.WindowsFile("dnsbckup.bak").c_str(), &change);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CloseBackupFile(file), 1);
  files.deleteFails = true;

  UndoBackupFolderChange(&change);

  EXPECT_EQ(
      FolderContents(dir.path()),
      (std::map<std::string, std::string>{{"dnsbckup.bak", "file:"}, {"dnsbckup.1.bak", "file:an earlier record\r\n"}}))
      << "the move back replaces nothing; the record stays under its number";
}

}  // namespace
}  // namespace tv::test

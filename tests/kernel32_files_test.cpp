// The file stand-ins by name over POSIX, with the exclusive create they meet:
// a create that follows no name of any kind, moves that never replace, and
// deletions of names only; and the paths every file operation refuses.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32.h"
#include "support/row_name.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

const std::string kVictim = "another user's file\n";

enum class Holder { File, Directory, DanglingLink, LiveLink, HardLink };

struct HolderCase {
  const char* name;
  Holder holder;
};

// Plants a name of the given kind at "name" in the directory, beside a file
// "victim" that links may point at.
void Plant(const TempDirectory& dir, Holder holder, const std::string& name) {
  const std::string at = dir.File(name);
  WriteWholeFile(dir.File("victim"), kVictim);
  switch (holder) {
    case Holder::File: WriteWholeFile(at, "earlier\n"); break;
    case Holder::Directory: mkdir(at.c_str(), 0755); break;
    case Holder::DanglingLink: symlink(dir.File("missing").c_str(), at.c_str()); break;
    case Holder::LiveLink: symlink(dir.File("victim").c_str(), at.c_str()); break;
    case Holder::HardLink: link(dir.File("victim").c_str(), at.c_str()); break;
  }
}

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

HANDLE CreateNew(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

class ExistingNameTest : public ::testing::TestWithParam<HolderCase> {};

TEST_P(ExistingNameTest, IsNeitherFollowedByACreateNorReplacedByAMove) {
  TempDirectory dir;
  Plant(dir, GetParam().holder, "taken");
  WriteWholeFile(dir.File("source"), "source\n");
  const auto before = FolderContents(dir.path());

  EXPECT_EQ(CreateNew(dir.WindowsFile("taken")), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(MoveFileW(Wide(dir.WindowsFile("source")).c_str(), Wide(dir.WindowsFile("taken")).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  EXPECT_EQ(FolderContents(dir.path()), before);
  EXPECT_FALSE(FileExists(dir.File("missing"))) << "a dangling link's target is never made";
}

TEST_P(ExistingNameTest, IsMovedItselfAndNeverWhatItPointsTo) {
  TempDirectory dir;
  Plant(dir, GetParam().holder, "taken");
  auto expected = FolderContents(dir.path());
  expected["moved"] = expected["taken"];
  expected.erase("taken");

  EXPECT_TRUE(MoveFileW(Wide(dir.WindowsFile("taken")).c_str(), Wide(dir.WindowsFile("moved")).c_str()));

  EXPECT_EQ(FolderContents(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Holders, ExistingNameTest,
                         ::testing::Values(HolderCase{"File", Holder::File}, HolderCase{"Directory", Holder::Directory},
                                           HolderCase{"DanglingLink", Holder::DanglingLink},
                                           HolderCase{"LiveLink", Holder::LiveLink},
                                           HolderCase{"HardLink", Holder::HardLink}),
                         RowName());

struct PathCase {
  const char* name;
  std::string path;
  DWORD error;
};

class RefusedPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RefusedPathTest, FailsEveryFileOperation) {
  const PathCase& c = GetParam();
  EXPECT_EQ(CreateNew(c.path), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), c.error);
  EXPECT_FALSE(MoveFileW(Wide(c.path).c_str(), L"Z:\\tmp\\x"));
  EXPECT_EQ(GetLastError(), c.error);
  EXPECT_FALSE(MoveFileW(L"Z:\\tmp\\x", Wide(c.path).c_str()));
  EXPECT_FALSE(DeleteFileW(Wide(c.path).c_str()));
  EXPECT_EQ(GetLastError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathTest,
                         ::testing::Values(PathCase{"OtherDrive", "C:\\tmp\\file", ERROR_PATH_NOT_FOUND},
                                           // Without the long form, at most 259 characters.
                                           PathCase{"OfMaxPathCharacters", "Z:\\tmp\\" + std::string(MAX_PATH - 7, 'x'),
                                                    ERROR_FILENAME_EXCED_RANGE}),
                         RowName());

TEST(DeleteFileW, RemovesALinkAndNotWhatItPointsToButNoDirectory) {
  TempDirectory dir;
  Plant(dir, Holder::LiveLink, "link");
  Plant(dir, Holder::Directory, "folder");

  EXPECT_TRUE(DeleteFileW(Wide(dir.WindowsFile("link")).c_str()));
  EXPECT_FALSE(DeleteFileW(Wide(dir.WindowsFile("folder")).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(Wide(dir.WindowsFile("link")).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_EQ(FolderContents(dir.path()),
            (std::map<std::string, std::string>{{"folder", "dir"}, {"victim", "file:" + kVictim}}));
}

TEST(MoveFileW, ReportsAMissingSourceAsNotFound) {
  TempDirectory dir;
  EXPECT_FALSE(MoveFileW(Wide(dir.WindowsFile("absent")).c_str(), Wide(dir.WindowsFile("other")).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(GetModuleFileNameW, GivesTheExecutableInTheWindowsShapeOrCutsItShort) {
  char target[4096];
  const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
  ASSERT_GT(length, 0);
  const std::wstring want = Wide(WindowsPathOf(std::string(target, static_cast<size_t>(length))));
  wchar_t path[4096];

  EXPECT_EQ(GetModuleFileNameW(nullptr, path, 4096), want.size());
  EXPECT_EQ(std::wstring(path), want);

  const DWORD shortSize = static_cast<DWORD>(want.size());
  EXPECT_EQ(GetModuleFileNameW(nullptr, path, shortSize), shortSize) << "the buffer's size: cut short";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::wstring(path), want.substr(0, want.size() - 1));
}

}  // namespace
}  // namespace tv::test

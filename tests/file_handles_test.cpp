// Files by handle, a path's attributes and its full form, in the build
// without Windows.
#include "platform/linux/file_handles.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/syscalls.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

HANDLE OpenToAppend(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Write(HANDLE file, const std::string& text) {
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
         written == text.size();
}

class FileHandlesTest : public ::testing::Test {
 protected:
  TempDirectory dir;
};

TEST_F(FileHandlesTest, OpenAlwaysCreatesAMissingFileAndKeepsAnExistingOne) {
  const std::string path = dir.File("run.log");
  HANDLE created = OpenToAppend(path);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(Write(created, "first\n"));
  EXPECT_TRUE(CloseHandle(created));

  HANDLE opened = OpenToAppend(path);
  ASSERT_NE(opened, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(Write(opened, "second\n"));
  EXPECT_TRUE(CloseHandle(opened));
  EXPECT_EQ(ReadWholeFile(path), "first\nsecond\n");
}

TEST_F(FileHandlesTest, AppendOnlyHandlesWriteAtTheEndWhoeverWroteLast) {
  const std::string path = dir.File("shared.log");
  WriteWholeFile(path, "kept\n");
  HANDLE one = OpenToAppend(path);
  HANDLE two = OpenToAppend(path);
  ASSERT_NE(one, INVALID_HANDLE_VALUE);
  ASSERT_NE(two, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(one, "a\n"));
  EXPECT_TRUE(Write(two, "b\n"));
  EXPECT_TRUE(Write(one, "c\n"));
  EXPECT_TRUE(CloseHandle(one));
  EXPECT_TRUE(CloseHandle(two));
  EXPECT_EQ(ReadWholeFile(path), "kept\na\nb\nc\n");
}

TEST_F(FileHandlesTest, AFolderOrAMissingFolderDoesNotOpen) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(OpenToAppend(dir.path()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // POSIX opens a folder to read; Windows only with backup semantics.
  EXPECT_EQ(CreateFileW(Wide(dir.path()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(OpenToAppend(dir.File("missing/run.log")), INVALID_HANDLE_VALUE);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(FileExists(dir.File("missing")));
}

TEST_F(FileHandlesTest, AHandleClosesOnceAndWritesOnlyWhileOpen) {
  HANDLE file = OpenToAppend(dir.File("once.log"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(Write(file, "late\n"));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(FileHandlesTest, WideNamesAreUtf8OnDisk) {
  const std::wstring name = Wide(dir.path()) + L"/caf\u00E9.log";
  HANDLE file = CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_TRUE(FileExists(dir.File("caf\xC3\xA9.log")));
}

TEST_F(FileHandlesTest, AttributesTellAFolderFromAFileAndFromNothing) {
  WriteWholeFile(dir.File("plain.txt"), "x");
  EXPECT_EQ(GetFileAttributesW(Wide(dir.path()).c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW(Wide(dir.WindowsPath()).c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  const DWORD plain = GetFileAttributesW(Wide(dir.File("plain.txt")).c_str());
  EXPECT_NE(plain, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(plain & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesW(Wide(dir.File("missing")).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(L"C:\\Windows"), INVALID_FILE_ATTRIBUTES) << "no drive but Z:";
}

struct FullPathRow {
  const wchar_t* path;
  const wchar_t* full;  // with "$" for the current directory's Windows form
};

const FullPathRow kFullPaths[] = {
    {L"/srv/backups", L"Z:\\srv\\backups"},
    {L"Z:\\srv\\backups\\", L"Z:\\srv\\backups\\"},
    {L"C:\\Backups", L"C:\\Backups"},
    {L"/srv/./a/../backups", L"Z:\\srv\\backups"},
    {L"/srv//backups", L"Z:\\srv\\backups"},
    {L"backups", L"$\\backups"},
    {L".", L"$"},
    {L"/", L"Z:\\"},
};

class FullPathRows : public ::testing::TestWithParam<FullPathRow> {};

TEST_P(FullPathRows, CompletesAndTidiesThePath) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::wstring here = L"Z:" + Wide(cwd);
  for (wchar_t& c : here) {
    if (c == L'/') c = L'\\';
  }
  std::wstring want = GetParam().full;
  if (want[0] == L'$') want = here + want.substr(1);
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetFullPathNameW(GetParam().path, MAX_PATH, buffer, nullptr);
  EXPECT_EQ(std::wstring(buffer, length), want);
  EXPECT_EQ(GetFullPathNameW(GetParam().path, length, buffer, nullptr), length + 1)
      << "without room for the terminator it tells the size needed";
}

INSTANTIATE_TEST_SUITE_P(Paths, FullPathRows, ::testing::ValuesIn(kFullPaths));

}  // namespace
}  // namespace tv::test

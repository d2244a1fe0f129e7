// Where the backup goes: one 16-bit value built once, with one length rule,
// for the executable's folder and for a folder a person names.
#include "repair/backup_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "fakes/fake_module_path.h"
#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

// The longest folder whose backup, and every numbered name of it, still
// fits: "\\?\", the folder, "\dnsbckup.NNNN.bak" and the NUL in 32,767.
constexpr size_t kLongestFolder = kLongestPath - 4 - 18 - 1;

// A folder that exists, whatever its name: GetFileAttributesW says so for a
// path that ends in the test's folder name.
std::wstring g_existing;
DWORD WINAPI AnyFolderExists(LPCWSTR path) {
  const std::wstring text = path;
  const bool named = text.size() >= g_existing.size() &&
                     text.compare(text.size() - g_existing.size(), g_existing.size(), g_existing) == 0;
  return named ? FILE_ATTRIBUTE_DIRECTORY : INVALID_FILE_ATTRIBUTES;
}

// Full paths as given: this system has no shares for its own GetFullPathNameW.
DWORD WINAPI FullAsGiven(LPCWSTR path, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  const size_t length = std::wcslen(path);
  if (filePart != nullptr) *filePart = nullptr;
  if (size <= length || buffer == nullptr) return static_cast<DWORD>(length + 1);
  std::wmemcpy(buffer, path, length + 1);
  return static_cast<DWORD>(length);
}

struct FolderCase {
  const char* name;
  std::wstring folder;  // as a person gives it
  LocationFault fault;
  std::wstring path;      // the backup's path as people read it
  std::wstring longPath;  // and as the file functions take it
};

class FolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderTest, IsBuiltOnceWithOneLengthRule) {
  const FolderCase& c = GetParam();
  // Its long form has the share's name without the leading backslashes.
  g_existing =
      c.folder.substr(c.folder.find_first_not_of(L'\\') == std::wstring::npos ? 0 : c.folder.find_first_not_of(L'\\'));
  if (g_existing.empty() || g_existing.back() != L'\\') g_existing += L"\\";
  ScopedSystemCall exists(g_systemCalls.GetFileAttributesW, &AnyFolderExists);
  ScopedSystemCall full(g_systemCalls.GetFullPathNameW, &FullAsGiven);
  BackupLocation location;
  location.path = L"untouched";

  EXPECT_EQ(LocateBackupIn(c.folder, &location), c.fault);

  EXPECT_EQ(location.path, c.fault == LocationFault::kNone ? c.path : L"untouched");
  if (c.fault == LocationFault::kNone) {
    EXPECT_EQ(location.longPath, c.longPath);
    EXPECT_LE(location.longPath.size() + kNumberRoom + 1, kLongestPath);
  }
}

const std::wstring kLongest = L"C:\\" + std::wstring(kLongestFolder - 3, L'f');

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderTest,
    ::testing::Values(
        FolderCase{"Plain", L"C:\\backups", LocationFault::kNone, L"C:\\backups\\dnsbckup.bak",
                   L"\\\\?\\C:\\backups\\dnsbckup.bak"},
        FolderCase{"WithItsBackslash", L"C:\\backups\\", LocationFault::kNone, L"C:\\backups\\dnsbckup.bak",
                   L"\\\\?\\C:\\backups\\dnsbckup.bak"},
        FolderCase{"DriveRoot", L"C:\\", LocationFault::kNone, L"C:\\dnsbckup.bak", L"\\\\?\\C:\\dnsbckup.bak"},
        FolderCase{"Share", L"\\\\server\\share\\backups", LocationFault::kNone,
                   L"\\\\server\\share\\backups\\dnsbckup.bak", L"\\\\?\\UNC\\server\\share\\backups\\dnsbckup.bak"},
        // A name that ends in a byte a double-byte code page uses for "\".
        FolderCase{"DoubleByteName", L"C:\\\u4E00\u89A7\u8868", LocationFault::kNone,
                   L"C:\\\u4E00\u89A7\u8868\\dnsbckup.bak", L"\\\\?\\C:\\\u4E00\u89A7\u8868\\dnsbckup.bak"},
        FolderCase{"PastMaxPath", L"C:\\" + std::wstring(400, L'f'), LocationFault::kNone,
                   L"C:\\" + std::wstring(400, L'f') + L"\\dnsbckup.bak",
                   L"\\\\?\\C:\\" + std::wstring(400, L'f') + L"\\dnsbckup.bak"},
        FolderCase{"TheLongestThatFits", kLongest, LocationFault::kNone, kLongest + L"\\dnsbckup.bak",
                   L"\\\\?\\" + kLongest + L"\\dnsbckup.bak"},
        FolderCase{"OneTooLong", kLongest + L"f", LocationFault::kTooLong, L"", L""},
        FolderCase{"FarTooLong", L"C:\\" + std::wstring(40000, L'f'), LocationFault::kTooLong, L"", L""},
        FolderCase{"Empty", L"", LocationFault::kNoFolder, L"", L""}),
    RowName());

TEST(LocateBackupIn, TakesAFolderOnlyWhenItIsAnExistingFolder) {
  TempDirectory dir;
  WriteWholeFile(dir.File("plain"), "x");
  BackupLocation location;

  EXPECT_EQ(LocateBackupIn(WideFromBytes(dir.File("missing")), &location), LocationFault::kNoFolder);
  EXPECT_EQ(LocateBackupIn(WideFromBytes(dir.File("plain")), &location), LocationFault::kNoFolder);
  ASSERT_EQ(LocateBackupIn(WideFromBytes(dir.path()), &location), LocationFault::kNone);
  EXPECT_EQ(BytesFromWide(location.path), dir.WindowsFile("dnsbckup.bak"));
}

TEST(LocateBackupIn, CompletesARelativeFolder) {
  TempDirectory dir;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  BackupLocation location;
  const LocationFault fault = LocateBackupIn(L".", &location);
  ASSERT_EQ(chdir(here), 0);

  EXPECT_EQ(fault, LocationFault::kNone);
  EXPECT_EQ(BytesFromWide(location.path), dir.WindowsFile("dnsbckup.bak"));
}

TEST(LocateBackupBesideProgram, TakesTheExecutablesFolderByTheSameRule) {
  FakeModulePath module;
  BackupLocation location;

  module.path = L"C:\\\u0101pp\\tolvane.exe";
  ASSERT_EQ(LocateBackupBesideProgram(&location), LocationFault::kNone);
  EXPECT_EQ(location.path, L"C:\\\u0101pp\\dnsbckup.bak");
  EXPECT_EQ(location.longPath, L"\\\\?\\C:\\\u0101pp\\dnsbckup.bak");

  module.path = kLongest + L"\\t.exe";
  EXPECT_EQ(LocateBackupBesideProgram(&location), LocationFault::kNone);
  module.path = kLongest + L"f\\t.exe";
  EXPECT_EQ(LocateBackupBesideProgram(&location), LocationFault::kTooLong);
  module.path = L"tolvane.exe";
  EXPECT_EQ(LocateBackupBesideProgram(&location), LocationFault::kNoFolder);
}

}  // namespace
}  // namespace tv::test

// Files by handle, a path's attributes and its full form, in the build
// without Windows: one open with every disposition, writes that are whole or
// fail, handles that are live until closed, names opened for their identity
// or their deletion, and paths in the long form.
// without Windows: one open behind both widths, with every disposition,
// writes that are whole or fail, handles that are live until closed, their
// locks, and the process's standard handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "platform/linux/syscalls.h"
#include "support/row_name.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

HANDLE OpenToAppend(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Write(HANDLE file, const std::string& text) {
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
         written == text.size();
}

HANDLE CreateNew(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

TEST(CreateFileW, MakesANewFileThatTakesEveryByteWrittenFlushedAndClosed) {
  TempDirectory dir;
  // Whatever the process's mask lets through.
  const mode_t mask = umask(0);
  HANDLE file = CreateNew(dir.WindowsFile("new.txt"));
  umask(mask);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(file, nullptr);
  DWORD written = 7;

  EXPECT_TRUE(WriteFile(file, "line\r\n", 6, &written, nullptr));
  EXPECT_EQ(written, 6u);
  EXPECT_TRUE(WriteFile(file, "", 0, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));

  EXPECT_EQ(ReadWholeFile(dir.File("new.txt")), "line\r\n");
  struct stat status;
  ASSERT_EQ(stat(dir.File("new.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0022, 0u) << "nobody else may write the file";
}

TEST(CreateFileW, RefusesWhatTheStandInDoesNotProvide) {
  TempDirectory dir;
  const std::wstring path = Wide(dir.WindowsFile("x"));
  // FILE_FLAG_WRITE_THROUGH, which nothing here honours.
  EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0x80000000UL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // DELETE alone opens an existing name, and makes none.
  EXPECT_EQ(CreateFileW(path.c_str(), DELETE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, 6 /* no disposition */, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Windows truncates only through a handle that may write.
  EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(CreateFileW(nullptr, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(FileExists(dir.File("x")));
}

TEST(FileHandles, WhatIsNoOpenHandleIsRefused) {
  DWORD written = 9;
  EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, "x", 1, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(WriteFile(nullptr, "x", 1, &written, nullptr));
  EXPECT_FALSE(FlushFileBuffers(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(WriteFile, WantsTheCountWithoutOverlappedAndReportsAFullDisk) {
  TempDirectory dir;
  HANDLE file = CreateNew(dir.WindowsFile("count.txt"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(file, "x", 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(ReadWholeFile(dir.File("count.txt")), "");

  HANDLE full = CreateFileW(L"/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  DWORD written = 9;
  EXPECT_FALSE(WriteFile(full, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(CloseHandle(full));
}

// What each disposition does with a missing and with an existing file: the
// handle, the last error, and the file after "new" was
// written through the handle (null: no file).
struct DispositionRow {
  const char* name;
  DWORD access;
  DWORD disposition;
  bool exists;
  bool opens;
  DWORD error;
  const char* after;
};

const DispositionRow kDispositions[] = {
    {.name = "CreateNewMissing",
     .access = GENERIC_WRITE,
     .disposition = CREATE_NEW,
     .exists = false,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = "new"},
    {.name = "CreateNewExisting",
     .access = GENERIC_WRITE,
     .disposition = CREATE_NEW,
     .exists = true,
     .opens = false,
     .error = ERROR_FILE_EXISTS,
     .after = "old!!"},
    {.name = "CreateAlwaysMissing",
     .access = GENERIC_WRITE,
     .disposition = CREATE_ALWAYS,
     .exists = false,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = "new"},
    {.name = "CreateAlwaysExisting",
     .access = GENERIC_WRITE,
     .disposition = CREATE_ALWAYS,
     .exists = true,
     .opens = true,
     .error = ERROR_ALREADY_EXISTS,
     .after = "new"},
    {.name = "OpenExistingMissing",
     .access = GENERIC_WRITE,
     .disposition = OPEN_EXISTING,
     .exists = false,
     .opens = false,
     .error = ERROR_FILE_NOT_FOUND,
     .after = nullptr},
    {.name = "OpenExistingExisting",
     .access = GENERIC_WRITE,
     .disposition = OPEN_EXISTING,
     .exists = true,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = "new!!"},
    {.name = "OpenAlwaysMissing",
     .access = GENERIC_WRITE,
     .disposition = OPEN_ALWAYS,
     .exists = false,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = "new"},
    {.name = "OpenAlwaysExisting",
     .access = GENERIC_WRITE,
     .disposition = OPEN_ALWAYS,
     .exists = true,
     .opens = true,
     .error = ERROR_ALREADY_EXISTS,
     .after = "new!!"},
    {.name = "TruncateExistingMissing",
     .access = GENERIC_WRITE,
     .disposition = TRUNCATE_EXISTING,
     .exists = false,
     .opens = false,
     .error = ERROR_FILE_NOT_FOUND,
     .after = nullptr},
    {.name = "TruncateExistingExisting",
     .access = GENERIC_WRITE,
     .disposition = TRUNCATE_EXISTING,
     .exists = true,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = "new"},
    {.name = "AppendToExisting",
     .access = FILE_APPEND_DATA,
     .disposition = OPEN_EXISTING,
     .exists = true,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = "old!!new"},
    // As on Windows, a file created for reading only is made, and refuses
    // the write.
    {.name = "ReadOnlyCreateNew",
     .access = GENERIC_READ,
     .disposition = CREATE_NEW,
     .exists = false,
     .opens = true,
     .error = ERROR_SUCCESS,
     .after = ""},
};

class DispositionRows : public ::testing::TestWithParam<DispositionRow> {};

TEST_P(DispositionRows, OpenAsWindowsOpens) {
  const DispositionRow& row = GetParam();
  {
    TempDirectory dir;
    if (row.exists) WriteWholeFile(dir.File("f"), "old!!");
    const std::string path = dir.WindowsFile("f");
    HANDLE file =
        CreateFileW(Wide(path).c_str(), row.access, 0, nullptr, row.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(GetLastError(), row.error);
    ASSERT_EQ(file != INVALID_HANDLE_VALUE, row.opens);
    if (row.opens) {
      const bool writes = (row.access & GENERIC_READ) == 0;
      EXPECT_EQ(Write(file, "new"), writes);
      if (!writes) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      }
      EXPECT_TRUE(CloseHandle(file));
    }
    if (row.after == nullptr) {
      EXPECT_FALSE(FileExists(dir.File("f")));
    } else {
      EXPECT_EQ(ReadWholeFile(dir.File("f")), row.after);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dispositions, DispositionRows, ::testing::ValuesIn(kDispositions), RowName());

TEST(CreateFileW, FollowsALinkOnlyWithoutTheReparsePointFlag) {
  TempDirectory dir;
  WriteWholeFile(dir.File("victim"), "kept");
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("link").c_str()), 0);
  const std::wstring link = Wide(dir.File("link"));
  for (const DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              INVALID_HANDLE_VALUE)
        << "disposition " << disposition;
  }
  EXPECT_EQ(ReadWholeFile(dir.File("victim")), "kept");

  HANDLE followed =
      CreateFileW(link.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(followed, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(followed, "+"));
  EXPECT_TRUE(CloseHandle(followed));
  EXPECT_EQ(ReadWholeFile(dir.File("victim")), "kept+");
}

// Windows never waits in CreateFile; open(2) waits for a FIFO's other end.
TEST_F(FileHandlesTest, AFifoNeverHoldsTheOpenUp) {
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);  // an open that waits fails here rather than at the suite's time-out
  EXPECT_EQ(OpenToAppend(fifo), INVALID_HANDLE_VALUE) << "no reader";
  HANDLE reader = CreateFileW(Wide(fifo).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE) << "no writer";
  HANDLE writer = OpenToAppend(fifo);
  alarm(0);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(reader), static_cast<DWORD>(FILE_TYPE_PIPE));
  EXPECT_TRUE(Write(writer, "x"));
  char got = 0;
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(reader, &got, 1, &read, nullptr));
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(got, 'x');
  EXPECT_TRUE(CloseHandle(writer));
  EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(FileHandlesTest, TheTypeIsADiskOnlyForARegularFile) {
  HANDLE file = OpenToAppend(dir.File("plain.log"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetLastError(ERROR_IO_DEVICE);
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(CloseHandle(file));
  HANDLE device = CreateFileW(L"/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_TRUE(CloseHandle(device));
  EXPECT_EQ(GetFileType(device), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileHandlesTest, ReadsFromWhereThePointerWasMoved) {
  WriteWholeFile(dir.File("abc"), "abc");
  HANDLE file = CreateFileW(Wide(dir.File("abc")).c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER move;
  LARGE_INTEGER at;
  move.QuadPart = -1;
  ASSERT_TRUE(SetFilePointerEx(file, move, &at, FILE_END));
  EXPECT_EQ(at.QuadPart, 2);
  char bytes[4] = {};
  DWORD read = 9;
  EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
  EXPECT_EQ(std::string(bytes, read), "c");
  EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr)) << "the end of the file is no error";
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(Write(file, "d")) << "appended, wherever the pointer is";
  move.QuadPart = 1;
  ASSERT_TRUE(SetFilePointerEx(file, move, nullptr, FILE_BEGIN));
  move.QuadPart = 1;
  ASSERT_TRUE(SetFilePointerEx(file, move, &at, FILE_CURRENT));
  EXPECT_EQ(at.QuadPart, 2);
  EXPECT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
  EXPECT_EQ(std::string(bytes, read), "cd");

  move.QuadPart = -5;
  EXPECT_FALSE(SetFilePointerEx(file, move, &at, FILE_END));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  move.QuadPart = 0;
  EXPECT_FALSE(SetFilePointerEx(file, move, &at, 3));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(ReadFile(file, bytes, 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(ReadFile(file, bytes, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetFilePointerEx(file, move, &at, FILE_BEGIN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  HANDLE appendOnly = OpenToAppend(dir.File("abc"));
  ASSERT_NE(appendOnly, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(appendOnly, bytes, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(appendOnly));
  EXPECT_EQ(ReadWholeFile(dir.File("abc")), "abcd");
}

TEST_F(FileHandlesTest, WidePathsAreRefusedAsEightBitOnesCountingCharacters) {
  EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetFileAttributesW(L""), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  const std::wstring tooLong = Wide(dir.WindowsPath()) + L"\\" + std::wstring(MAX_PATH, L'x');
  EXPECT_EQ(CreateFileW(tooLong.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  // Fewer than MAX_PATH characters, though more than MAX_PATH bytes on disk.
  const std::wstring accents(100, L'\u00E9');
  const std::wstring missing = Wide(dir.WindowsPath()) + L"\\" + accents + L"\\" + accents;
  ASSERT_LT(missing.size(), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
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
  const char* name;
  const wchar_t* path;
  const wchar_t* full;  // with "$" for the current directory's Windows form
};

const FullPathRow kFullPaths[] = {
    {"LinuxPath", L"/srv/backups", L"Z:\\srv\\backups"},
    {"DriveZ", L"Z:\\srv\\backups\\", L"Z:\\srv\\backups\\"},
    {"OtherDrive", L"C:\\Backups", L"C:\\Backups"},
    {"DotAndDotDot", L"/srv/./a/../backups", L"Z:\\srv\\backups"},
    {"DoubleSlash", L"/srv//backups", L"Z:\\srv\\backups"},
    {"Relative", L"backups", L"$\\backups"},
    {"CurrentDirectory", L".", L"$"},
    {"Root", L"/", L"Z:\\"},
};

class FullPathRows : public ::testing::TestWithParam<FullPathRow> {};

TEST_P(FullPathRows, CompletesAndTidiesThePath) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::wstring here = Wide(WindowsPathOf(cwd));
  std::wstring want = GetParam().full;
  if (want[0] == L'$') want = here + want.substr(1);
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetFullPathNameW(GetParam().path, MAX_PATH, buffer, nullptr);
  EXPECT_EQ(std::wstring(buffer, length), want);
  EXPECT_EQ(GetFullPathNameW(GetParam().path, length, buffer, nullptr), length + 1)
      << "without room for the terminator it tells the size needed";
}

INSTANTIATE_TEST_SUITE_P(Paths, FullPathRows, ::testing::ValuesIn(kFullPaths), RowName());

// ---- Names opened for their identity or their deletion ----------------------

HANDLE OpenName(const std::string& path, DWORD access, DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT) {
  return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                     nullptr);
}

// The identity of whatever the name holds; volume 0 and index 0 when none.
std::pair<DWORD, unsigned long long> IdentityAt(const std::string& path, DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT) {
  HANDLE name = OpenName(path, FILE_READ_ATTRIBUTES, flags);
  if (name == INVALID_HANDLE_VALUE) return {0, 0};
  BY_HANDLE_FILE_INFORMATION information;
  const bool read = GetFileInformationByHandle(name, &information) != FALSE;
  CloseHandle(name);
  if (!read) return {0, 0};
  return {information.dwVolumeSerialNumber,
          (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

TEST_F(FileHandlesTest, AFileKeepsItsIdentityWhateverItIsCalled) {
  WriteWholeFile(dir.File("one"), "1");
  WriteWholeFile(dir.File("two"), "2");
  ASSERT_EQ(symlink(dir.File("one").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  const auto one = IdentityAt(dir.WindowsFile("one"));
  struct stat status;
  ASSERT_EQ(stat(dir.File("one").c_str(), &status), 0);
  EXPECT_EQ(one.second, static_cast<unsigned long long>(status.st_ino));

  EXPECT_NE(IdentityAt(dir.WindowsFile("two")), one);
  EXPECT_NE(IdentityAt(dir.WindowsFile("link")), one) << "the link itself, not what it points to";
  EXPECT_EQ(IdentityAt(dir.WindowsFile("link"), 0), one) << "followed without the reparse-point flag";
  EXPECT_EQ(IdentityAt(dir.WindowsFile("folder")).second, 0u) << "a folder only with backup semantics";
  EXPECT_NE(IdentityAt(dir.WindowsFile("folder"), FILE_FLAG_BACKUP_SEMANTICS).second, 0u);
  ASSERT_TRUE(MoveFileW(Wide(dir.WindowsFile("one")).c_str(), Wide(dir.WindowsFile("renamed")).c_str()));
  EXPECT_EQ(IdentityAt(dir.WindowsFile("renamed")), one);

  BY_HANDLE_FILE_INFORMATION information;
  EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &information));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// SetFileInformationByHandle as the program reaches it: through kernel32.
typedef BOOL(WINAPI* SetFileInformationByHandleFn)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
SetFileInformationByHandleFn SetInformation() {
  return reinterpret_cast<SetFileInformationByHandleFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
}

TEST_F(FileHandlesTest, ADispositionDeletesTheFileWhenItsHandleCloses) {
  WriteWholeFile(dir.File("doomed"), "x");
  const auto setInformation = SetInformation();
  ASSERT_NE(setInformation, nullptr);
  FILE_DISPOSITION_INFO disposition = {TRUE};

  HANDLE looking = OpenName(dir.WindowsFile("doomed"), FILE_READ_ATTRIBUTES);
  ASSERT_NE(looking, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(setInformation(looking, FileDispositionInfo, &disposition, sizeof disposition));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "only through a handle with DELETE";
  EXPECT_TRUE(CloseHandle(looking));

  HANDLE deleting = OpenName(dir.WindowsFile("doomed"), DELETE | FILE_READ_ATTRIBUTES);
  ASSERT_NE(deleting, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(setInformation(deleting, FileDispositionInfo, &disposition, sizeof disposition));
  EXPECT_TRUE(FileExists(dir.File("doomed"))) << "until the handle closes";
  EXPECT_TRUE(CloseHandle(deleting));
  EXPECT_FALSE(FileExists(dir.File("doomed")));
}

TEST_F(FileHandlesTest, ADispositionNeverDeletesAnotherFileAtTheName) {
  WriteWholeFile(dir.File("name"), "first");
  const auto setInformation = SetInformation();
  ASSERT_NE(setInformation, nullptr);
  HANDLE deleting = OpenName(dir.WindowsFile("name"), DELETE);
  ASSERT_NE(deleting, INVALID_HANDLE_VALUE);
  FILE_DISPOSITION_INFO disposition = {TRUE};
  EXPECT_TRUE(setInformation(deleting, FileDispositionInfo, &disposition, sizeof disposition));
  ASSERT_EQ(rename(dir.File("name").c_str(), dir.File("moved").c_str()), 0);
  WriteWholeFile(dir.File("name"), "second");

  EXPECT_FALSE(CloseHandle(deleting)) << "the name holds another file now";

  EXPECT_EQ(ReadWholeFile(dir.File("name")), "second");
  EXPECT_EQ(ReadWholeFile(dir.File("moved")), "first");
}

// ---- The long form ------------------------------------------------------------

TEST_F(FileHandlesTest, TheLongFormTakesPathsPastMaxPath) {
  std::string posix = dir.path();
  for (int i = 0; i < 3; ++i) {
    posix += "/" + std::string(120, static_cast<char>('a' + i));
    ASSERT_EQ(mkdir(posix.c_str(), 0755), 0);
  }
  const std::wstring file = Wide(WindowsPathOf(posix)) + L"\\file";
  ASSERT_GT(file.size(), static_cast<size_t>(MAX_PATH));

  EXPECT_EQ(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  HANDLE created =
      CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(created, "deep"));
  EXPECT_TRUE(CloseHandle(created));
  EXPECT_EQ(ReadWholeFile(posix + "/file"), "deep");
  EXPECT_TRUE(MoveFileW((L"\\\\?\\" + file).c_str(), (L"\\\\?\\" + file + L"2").c_str()));
  EXPECT_TRUE(DeleteFileW((L"\\\\?\\" + file + L"2").c_str()));
  EXPECT_FALSE(FileExists(posix + "/file2"));

  // Only a drive's path: a share's is nowhere here, nor is another drive.
  EXPECT_EQ(GetFileAttributesW(L"\\\\?\\UNC\\server\\share\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(L"\\\\?\\C:\\Windows"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// ---- Locks and the standard handles --------------------------------------------

HANDLE OpenToReadAndAppend(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL Lock(HANDLE file, DWORD flags) {
  OVERLAPPED at = {};
  return LockFileEx(file, flags, 0, 1, 0, &at);
}

BOOL Unlock(HANDLE file) {
  OVERLAPPED at = {};
  return UnlockFileEx(file, 0, 1, 0, &at);
}

TEST_F(FileHandlesTest, ALockKeepsOtherHandlesLocksOutUntilUnlockedOrClosed) {
  const std::string path = dir.File("locked.log");
  HANDLE one = OpenToReadAndAppend(path);
  HANDLE two = OpenToReadAndAppend(path);
  ASSERT_NE(one, INVALID_HANDLE_VALUE);
  ASSERT_NE(two, INVALID_HANDLE_VALUE);
  constexpr DWORD kTry = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  ASSERT_TRUE(Lock(one, LOCKFILE_EXCLUSIVE_LOCK));
  EXPECT_FALSE(Lock(two, kTry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_FALSE(Lock(two, LOCKFILE_FAIL_IMMEDIATELY)) << "a shared lock waits for an exclusive one too";
  EXPECT_TRUE(Write(one, "the holder reads and writes\n"));
  EXPECT_TRUE(Unlock(one));
  EXPECT_FALSE(Unlock(one));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_TRUE(Lock(two, kTry));
  EXPECT_FALSE(Lock(one, kTry));
  EXPECT_TRUE(CloseHandle(two)) << "the close gives the lock up";
  EXPECT_TRUE(Lock(one, kTry));
  EXPECT_TRUE(Unlock(one));
  EXPECT_TRUE(CloseHandle(one));
}

TEST_F(FileHandlesTest, ALockWaitsForTheHolderInAnotherProcess) {
  const std::string path = dir.File("shared.log");
  HANDLE held = OpenToReadAndAppend(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Lock(held, LOCKFILE_EXCLUSIVE_LOCK));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Its own handle; the lock it waits for, then its line after the
    // holder's.
    alarm(20);
    HANDLE waiting = OpenToReadAndAppend(path);
    const bool ok = waiting != INVALID_HANDLE_VALUE && Lock(waiting, LOCKFILE_EXCLUSIVE_LOCK) &&
                    Write(waiting, "second\n") && Unlock(waiting);
    _exit(ok ? 0 : 1);
  }
  usleep(200 * 1000);
  EXPECT_EQ(ReadWholeFile(path), "") << "the other process wrote while the lock was held";
  EXPECT_TRUE(Write(held, "first\n"));
  EXPECT_TRUE(Unlock(held));
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadWholeFile(path), "first\nsecond\n");
  EXPECT_TRUE(CloseHandle(held));
}

TEST_F(FileHandlesTest, ALockWantsItsArgumentsAndAHandleThatMayReadOrWrite) {
  HANDLE appendOnly = OpenToAppend(dir.File("append.log"));
  ASSERT_NE(appendOnly, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Lock(appendOnly, LOCKFILE_EXCLUSIVE_LOCK));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(appendOnly));

  HANDLE file = OpenToReadAndAppend(dir.File("read.log"));
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  OVERLAPPED at = {};
  EXPECT_FALSE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 1, 1, 0, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(LockFileEx(file, 0x10, 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(UnlockFileEx(file, 0, 1, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(Lock(file, LOCKFILE_EXCLUSIVE_LOCK));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Windows has no SIGPIPE: the write fails, and the process goes on.
TEST_F(FileHandlesTest, AWriteToAPipeWithoutReaderFailsAndTheProcessGoesOn) {
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  HANDLE writer =
      CreateFileW(Wide(fifo).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  close(reader);
  DWORD written = 9;
  EXPECT_FALSE(WriteFile(writer, "lost", 4, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  EXPECT_EQ(written, 0u);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no signal left waiting";
  EXPECT_TRUE(CloseHandle(writer));
}

// Descriptors 0, 1 and 2, whatever stands behind them now.
TEST(GetStdHandle, IsTheProcesssDescriptorTheSameHandleEachTime) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out);
  EXPECT_NE(GetStdHandle(STD_ERROR_HANDLE), out);

  TempDirectory dir;
  const std::string path = dir.File("stdout.txt");
  const int saved = dup(1);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(dup2(file, 1), 1);
  close(file);
  const DWORD type = GetFileType(out);
  DWORD written = 0;
  const BOOL wrote = WriteFile(out, "line\n", 5, &written, nullptr);
  dup2(saved, 1);
  close(saved);
  EXPECT_EQ(type, static_cast<DWORD>(FILE_TYPE_DISK));
  EXPECT_TRUE(wrote);
  EXPECT_EQ(ReadWholeFile(path), "line\n");

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetStdHandle(static_cast<DWORD>(-13)), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A process started without one, as a Windows program started without
// standard handles: no handle, and no error.
TEST(GetStdHandle, IsNullForADescriptorThatIsNotOpen) {
  const int saved = dup(0);
  ASSERT_GE(saved, 0);
  close(0);
  SetLastError(ERROR_IO_DEVICE);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_DEVICE));
}

}  // namespace
}  // namespace tv::test

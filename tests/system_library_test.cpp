/*
 * Checks LoadSystemLibrary, which joins the system directory with a library name and loads that
 * full path. It chooses the load flag from what kernel32 exports at each call. Each test builds a
 * FakeSystem, sets g_fake's system directory and missing exports, and reads back the paths and
 * flags it recorded. FreeLibrary or a ScopedLibrary releases every load, and OutstandingLoads
 * confirms it.
 */
#include "platform/system_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_system.h"
#include "support/row_name.h"

namespace {

using tv::test::PrintTo;

using tv::test::FakeSystem;
using tv::test::g_fake;

struct PathRow {
  const char* name;
  const wchar_t* directory;
  const wchar_t* expectedPath;
};

class SystemLibraryPath : public ::testing::TestWithParam<PathRow> {};

TEST_P(SystemLibraryPath, LoadsByTheFullPathOfTheSystemDirectory) {
  FakeSystem system;
  g_fake.systemDirectory = GetParam().directory;
  HMODULE module = LoadSystemLibrary(L"Ws2_32.dll");
  ASSERT_NE(module, nullptr);
  FreeLibrary(module);
  ASSERT_EQ(g_fake.loadedPaths.size(), 1u);
  // For DriveRoot, a directory that already ends in a backslash gets no second one, so "C:\" gives
  // "C:\Ws2_32.dll".
  EXPECT_EQ(g_fake.loadedPaths[0], GetParam().expectedPath);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, SystemLibraryPath,
    ::testing::Values(PathRow{"WindowsSystem32", L"C:\\Windows\\system32", L"C:\\Windows\\system32\\Ws2_32.dll"},
                      PathRow{"WinntSystem32OnDriveD", L"D:\\WINNT\\System32", L"D:\\WINNT\\System32\\Ws2_32.dll"},
                      PathRow{"DriveRoot", L"C:\\", L"C:\\Ws2_32.dll"}),
    tv::test::RowName());

// The flag that brings the library's own imports from the system directory,
// by what kernel32 offers: the search flags where SetDefaultDllDirectories
// exists, the altered search beside the library everywhere else.
struct FlagRow {
  const char* name;
  std::vector<std::string> missingFromKernel32;
  DWORD flags;
};

class SystemLibraryFlags : public ::testing::TestWithParam<FlagRow> {};

TEST_P(SystemLibraryFlags, LoadsWithTheFlagTheLoaderHas) {
  FakeSystem system;
  // When SetDefaultDllDirectories is exported, the flag is LOAD_LIBRARY_SEARCH_SYSTEM32. Without
  // it the flag is LOAD_WITH_ALTERED_SEARCH_PATH, whether or not SetDllDirectoryW exists.
  g_fake.missingExports = GetParam().missingFromKernel32;
  ScopedLibrary library(LoadSystemLibrary(L"Iphlpapi.dll"));
  EXPECT_TRUE(library) << "the stand-in refuses what Windows refuses";
  ASSERT_EQ(g_fake.loadFlags.size(), 1u);
  EXPECT_EQ(g_fake.loadFlags[0], GetParam().flags);
  EXPECT_EQ(g_fake.loadedPaths[0], L"C:\\Windows\\system32\\Iphlpapi.dll");
}

INSTANTIATE_TEST_SUITE_P(
    Kernel32, SystemLibraryFlags,
    ::testing::Values(
        FlagRow{"Windows8OrKB2533623", {}, LOAD_LIBRARY_SEARCH_SYSTEM32},
        FlagRow{"XpSp1ToSevenWithoutTheUpdate", {"SetDefaultDllDirectories"}, LOAD_WITH_ALTERED_SEARCH_PATH},
        FlagRow{"Windows2000", {"SetDefaultDllDirectories", "SetDllDirectoryW"}, LOAD_WITH_ALTERED_SEARCH_PATH}),
    tv::test::RowName());

// The flag is chosen anew at each load: removing and restoring the export between three loads
// gives system search, altered search, then system search again.
TEST(SystemLibrary, AsksKernel32AgainAtEveryLoad) {
  FakeSystem system;
  FreeLibrary(LoadSystemLibrary(L"Ws2_32.dll"));
  g_fake.missingExports = {"SetDefaultDllDirectories"};
  FreeLibrary(LoadSystemLibrary(L"Ws2_32.dll"));
  g_fake.missingExports.clear();
  FreeLibrary(LoadSystemLibrary(L"Ws2_32.dll"));
  EXPECT_EQ(g_fake.loadFlags, (std::vector<DWORD>{LOAD_LIBRARY_SEARCH_SYSTEM32, LOAD_WITH_ALTERED_SEARCH_PATH,
                                                  LOAD_LIBRARY_SEARCH_SYSTEM32}));
  EXPECT_EQ(system.OutstandingLoads(), 0);
}

// With no system directory the call returns null without loading anything, not even by the bare
// name.
TEST(SystemLibrary, FailsLikeAFailedLoadWhenTheDirectoryIsUnavailable) {
  FakeSystem system;
  g_fake.systemDirectoryFails = true;
  EXPECT_EQ(LoadSystemLibrary(L"Ws2_32.dll"), nullptr);
  EXPECT_TRUE(g_fake.loadedPaths.empty()) << "nothing may be loaded by its bare name";
}

TEST(SystemLibrary, FailsWhenTheDirectoryDoesNotFitAPath) {
  FakeSystem system;
  // Three characters plus MAX_PATH more make the directory alone too long for a path buffer.
  g_fake.systemDirectory = L"C:\\" + std::wstring(MAX_PATH, L'x');
  EXPECT_EQ(LoadSystemLibrary(L"Ws2_32.dll"), nullptr);
  EXPECT_TRUE(g_fake.loadedPaths.empty());
}

TEST(SystemLibrary, FailsWhenDirectoryAndNameTogetherDoNotFit) {
  FakeSystem system;
  // The 3 + 248 = 251 characters fit, but a separator and the 10 characters of "Ws2_32.dll" make
  // 262, past MAX_PATH's 260.
  g_fake.systemDirectory = L"C:\\" + std::wstring(MAX_PATH - 12, L'x');
  EXPECT_EQ(LoadSystemLibrary(L"Ws2_32.dll"), nullptr);
  EXPECT_TRUE(g_fake.loadedPaths.empty());
}

TEST(SystemLibrary, PassesAFailedLoadOn) {
  FakeSystem system;
  // A load that fails returns null and leaves no load outstanding.
  EXPECT_EQ(LoadSystemLibrary(L"nosuch.dll"), nullptr);
  EXPECT_EQ(system.OutstandingLoads(), 0);
}

TEST(SystemLibrary, ReleasesThroughItsGuard) {
  FakeSystem system;
  {
    ScopedLibrary library(LoadSystemLibrary(L"Iphlpapi.dll"));
    ASSERT_TRUE(library);
    EXPECT_EQ(system.OutstandingLoads(), 1);
  }
  // Leaving the guard's scope releases the load: the count returns to 0 and the module is no
  // longer found by name.
  EXPECT_EQ(system.OutstandingLoads(), 0);
  EXPECT_EQ(GetModuleHandleW(L"iphlpapi.dll"), nullptr);
}

}  // namespace

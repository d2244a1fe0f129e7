// The module loader of the build without Windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/syscalls.h"
#include "platform/proc_address.h"
#include "support/row_name.h"

namespace {

using tv::test::PrintTo;

struct LoadRow {
  const char* name;
  const wchar_t* file;
  bool loads;
};

const LoadRow kLoadRows[] = {
    {"Ws2_32", L"Ws2_32.dll", true},
    {"UpperCase", L"WS2_32.DLL", true},
    {"WithoutExtension", L"ws2_32", true},
    {"SystemDirectory", L"C:\\Windows\\system32\\Ws2_32.dll", true},
    {"SystemDirectoryMixedCase", L"c:\\windows\\SYSTEM32\\iphlpapi.dll", true},
    {"Iphlpapi", L"Iphlpapi.dll", true},
    {"Kernel32", L"kernel32.dll", true},
    // A trailing dot says the name has no extension; no module is so named.
    {"TrailingDot", L"ws2_32.", false},
    // Only the system directory holds the built-in modules.
    {"DownloadsFolder", L"C:\\Users\\someone\\Downloads\\Ws2_32.dll", false},
    {"CurrentDirectory", L".\\Ws2_32.dll", false},
    {"WindowsDirectory", L"C:\\Windows\\Ws2_32.dll", false},
    {"DoubleExtension", L"ws2_32.dll.dll", false},
    {"UnknownModule", L"nosuch.dll", false},
    {"EmptyName", L"", false},
};

class LoadLibraryRows : public ::testing::TestWithParam<LoadRow> {};

TEST_P(LoadLibraryRows, LoadsBuiltInModulesOfTheSystemDirectoryOnly) {
  SetLastError(ERROR_SUCCESS);
  HMODULE module = LoadLibraryW(GetParam().file);
  EXPECT_EQ(module != nullptr, GetParam().loads);
  if (module != nullptr) {
    EXPECT_TRUE(FreeLibrary(module));
  } else {
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

INSTANTIATE_TEST_SUITE_P(Names, LoadLibraryRows, ::testing::ValuesIn(kLoadRows), tv::test::RowName());

struct LoadExRow {
  const char* name;
  const wchar_t* file;
  bool withHandle = false;  // a file handle, which the reserved parameter must not get
  DWORD flags;
  DWORD error;  // ERROR_SUCCESS when the module loads
};

const LoadExRow kLoadExRows[] = {
    {.name = "FullPath", .file = L"C:\\Windows\\system32\\Ws2_32.dll", .flags = 0, .error = ERROR_SUCCESS},
    {.name = "FullPathAltered",
     .file = L"C:\\Windows\\system32\\Ws2_32.dll",
     .flags = LOAD_WITH_ALTERED_SEARCH_PATH,
     .error = ERROR_SUCCESS},
    {.name = "FullPathSystem32",
     .file = L"C:\\Windows\\system32\\Ws2_32.dll",
     .flags = LOAD_LIBRARY_SEARCH_SYSTEM32,
     .error = ERROR_SUCCESS},
    {.name = "BareNameSystem32", .file = L"Ws2_32.dll", .flags = LOAD_LIBRARY_SEARCH_SYSTEM32, .error = ERROR_SUCCESS},
    {.name = "ShareAltered",
     .file = L"\\\\server\\share\\Ws2_32.dll",
     .flags = LOAD_WITH_ALTERED_SEARCH_PATH,
     .error = ERROR_MOD_NOT_FOUND},
    // Undefined on Windows, refused here.
    {.name = "BareNameAltered",
     .file = L"Ws2_32.dll",
     .flags = LOAD_WITH_ALTERED_SEARCH_PATH,
     .error = ERROR_INVALID_PARAMETER},
    {.name = "RelativePathAltered",
     .file = L"system32\\Ws2_32.dll",
     .flags = LOAD_WITH_ALTERED_SEARCH_PATH,
     .error = ERROR_INVALID_PARAMETER},
    // Refused on Windows.
    {.name = "AlteredWithSearchFlag",
     .file = L"C:\\Windows\\system32\\Ws2_32.dll",
     .flags = LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_SYSTEM32,
     .error = ERROR_INVALID_PARAMETER},
    {.name = "FileHandle",
     .file = L"C:\\Windows\\system32\\Ws2_32.dll",
     .withHandle = true,
     .flags = 0,
     .error = ERROR_INVALID_PARAMETER},
    // Not modelled: loading as data.
    {.name = "AsDataFile",
     .file = L"C:\\Windows\\system32\\Ws2_32.dll",
     .flags = 0x00000002,
     .error = ERROR_INVALID_PARAMETER},
    {.name = "EmptyName", .file = L"", .flags = 0, .error = ERROR_INVALID_PARAMETER},
};

class LoadLibraryExRows : public ::testing::TestWithParam<LoadExRow> {};

TEST_P(LoadLibraryExRows, LoadsWhatWindowsLoadsAndRefusesWhatItRefuses) {
  const LoadExRow& row = GetParam();
  int handleTarget = 0;
  SetLastError(ERROR_SUCCESS);
  HMODULE module = LoadLibraryExW(row.file, row.withHandle ? &handleTarget : nullptr, row.flags);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(row.error));
  EXPECT_EQ(module != nullptr, row.error == ERROR_SUCCESS);
  if (module != nullptr) {
    EXPECT_TRUE(FreeLibrary(module));
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, LoadLibraryExRows, ::testing::ValuesIn(kLoadExRows), tv::test::RowName());

typedef BOOL (*SetDefaultDllDirectoriesFn)(DWORD);
typedef BOOL (*SetDllDirectoryWFn)(LPCWSTR);

TEST(DllSearch, Kernel32SetsTheDefaultDirectoriesWindowsAccepts) {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const auto setDefault =
      ProcAddressAs<SetDefaultDllDirectoriesFn>(GetProcAddress(kernel32, "SetDefaultDllDirectories"));
  ASSERT_NE(setDefault, nullptr);
  EXPECT_TRUE(setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32));
  EXPECT_TRUE(setDefault(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_USER_DIRS));
  for (DWORD refused : {0x0u, 0x8u, 0x100u, 0x802u}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(setDefault(refused)) << refused;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  const auto setDirectory = ProcAddressAs<SetDllDirectoryWFn>(GetProcAddress(kernel32, "SetDllDirectoryW"));
  ASSERT_NE(setDirectory, nullptr);
  EXPECT_TRUE(setDirectory(L""));
  EXPECT_TRUE(setDirectory(nullptr));
}

TEST(ModuleLoader, KeepsAModuleUntilItsLastRelease) {
  EXPECT_EQ(GetModuleHandleW(L"ws2_32.dll"), nullptr);
  HMODULE first = LoadLibraryW(L"Ws2_32.dll");
  HMODULE second = LoadLibraryW(L"C:\\Windows\\system32\\ws2_32.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetModuleHandleW(L"ws2_32"), first);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "inet_addr"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleW(L"ws2_32.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(first, "inet_addr"), nullptr);
  EXPECT_FALSE(FreeLibrary(first)) << "a release without a load";
}

TEST(ModuleLoader, FindsKernel32WithoutALoad) {
  HMODULE kernel32 = GetModuleHandleW(L"Kernel32.dll");
  ASSERT_NE(kernel32, nullptr);
  EXPECT_NE(GetProcAddress(kernel32, "GetSystemDirectoryW"), nullptr);
  EXPECT_NE(GetProcAddress(kernel32, "GetNativeSystemInfo"), nullptr);
  EXPECT_NE(GetProcAddress(kernel32, "VerifyVersionInfoW"), nullptr);
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr) << "the executable's own handle";
}

TEST(ModuleLoader, ExportsWhatTheDetectionLooksUp) {
  const struct {
    const wchar_t* module;
    const char* function;
  } exports[] = {
      {L"Ws2_32.dll", "WSAStartup"}, {L"Ws2_32.dll", "WSACleanup"},         {L"Ws2_32.dll", "inet_addr"},
      {L"Ws2_32.dll", "ntohl"},      {L"Iphlpapi.dll", "GetNetworkParams"},
  };
  for (const auto& e : exports) {
    HMODULE module = LoadLibraryW(e.module);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, e.function), nullptr) << e.function;
    FreeLibrary(module);
  }
}

TEST(ModuleLoader, FindsNoUnknownNameNoOrdinalAndNothingInAForeignHandle) {
  HMODULE module = LoadLibraryW(L"Ws2_32.dll");
  ASSERT_NE(module, nullptr);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetProcAddress(module, "inet_ntoa"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(module, "INET_ADDR"), nullptr) << "export names are case-sensitive";
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(11))), nullptr);
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1234)), "inet_addr"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  FreeLibrary(module);
}

TEST(SystemDirectory, ReportsTheSizeNeededWhenTheBufferIsShort) {
  const std::wstring expected = L"C:\\Windows\\system32";
  wchar_t buffer[MAX_PATH];
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), expected.size());
  EXPECT_EQ(std::wstring(buffer), expected);
  EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), expected.size() + 1);
  EXPECT_EQ(GetSystemDirectoryW(buffer, static_cast<UINT>(expected.size())), expected.size() + 1);
  EXPECT_EQ(GetSystemDirectoryW(buffer, static_cast<UINT>(expected.size() + 1)), expected.size());
}

TEST(LastError, IsWhatWasLastSet) {
  SetLastError(ERROR_OLD_WIN_VERSION);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace

// The module loader of the build without Windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/syscalls.h"
#include "platform/proc_address.h"
#include "support/row_name.h"

namespace {

struct LoadRow {
  const wchar_t* name;
  bool loads;
};

const LoadRow kLoadRows[] = {
    {L"Ws2_32.dll", true},
    {L"WS2_32.DLL", true},
    {L"ws2_32", true},
    {L"C:\\Windows\\system32\\Ws2_32.dll", true},
    {L"c:\\windows\\SYSTEM32\\iphlpapi.dll", true},
    {L"Iphlpapi.dll", true},
    {L"kernel32.dll", true},
    // A trailing dot says the name has no extension; no module is so named.
    {L"ws2_32.", false},
    // Only the system directory holds the built-in modules.
    {L"C:\\Users\\someone\\Downloads\\Ws2_32.dll", false},
    {L".\\Ws2_32.dll", false},
    {L"C:\\Windows\\Ws2_32.dll", false},
    {L"ws2_32.dll.dll", false},
    {L"nosuch.dll", false},
    {L"", false},
};

class LoadLibraryRows : public ::testing::TestWithParam<LoadRow> {};

TEST_P(LoadLibraryRows, LoadsBuiltInModulesOfTheSystemDirectoryOnly) {
  SetLastError(ERROR_SUCCESS);
  HMODULE module = LoadLibraryW(GetParam().name);
  EXPECT_EQ(module != nullptr, GetParam().loads);
  if (module != nullptr) {
    EXPECT_TRUE(FreeLibrary(module));
  } else {
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

INSTANTIATE_TEST_SUITE_P(Names, LoadLibraryRows, ::testing::ValuesIn(kLoadRows));

struct LoadExRow {
  const char* name;
  const wchar_t* file;
  bool withHandle;  // a file handle, which the reserved parameter must not get
  DWORD flags;
  DWORD error;      // ERROR_SUCCESS when the module loads
};

const LoadExRow kLoadExRows[] = {
    {"FullPath", L"C:\\Windows\\system32\\Ws2_32.dll", false, 0, ERROR_SUCCESS},
    {"FullPathAltered", L"C:\\Windows\\system32\\Ws2_32.dll", false, LOAD_WITH_ALTERED_SEARCH_PATH, ERROR_SUCCESS},
    {"FullPathSystem32", L"C:\\Windows\\system32\\Ws2_32.dll", false, LOAD_LIBRARY_SEARCH_SYSTEM32, ERROR_SUCCESS},
    {"BareNameSystem32", L"Ws2_32.dll", false, LOAD_LIBRARY_SEARCH_SYSTEM32, ERROR_SUCCESS},
    {"ShareAltered", L"\\\\server\\share\\Ws2_32.dll", false, LOAD_WITH_ALTERED_SEARCH_PATH, ERROR_MOD_NOT_FOUND},
    // Undefined on Windows, refused here.
    {"BareNameAltered", L"Ws2_32.dll", false, LOAD_WITH_ALTERED_SEARCH_PATH, ERROR_INVALID_PARAMETER},
    {"RelativePathAltered", L"system32\\Ws2_32.dll", false, LOAD_WITH_ALTERED_SEARCH_PATH, ERROR_INVALID_PARAMETER},
    // Refused on Windows.
    {"AlteredWithSearchFlag", L"C:\\Windows\\system32\\Ws2_32.dll", false,
     LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_SYSTEM32, ERROR_INVALID_PARAMETER},
    {"FileHandle", L"C:\\Windows\\system32\\Ws2_32.dll", true, 0, ERROR_INVALID_PARAMETER},
    // Not modelled: loading as data.
    {"AsDataFile", L"C:\\Windows\\system32\\Ws2_32.dll", false, 0x00000002, ERROR_INVALID_PARAMETER},
    {"EmptyName", L"", false, 0, ERROR_INVALID_PARAMETER},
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

INSTANTIATE_TEST_SUITE_P(Flags, LoadLibraryExRows, ::testing::ValuesIn(kLoadExRows),
                         tv::test::RowName());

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
      {L"Ws2_32.dll", "WSAStartup"}, {L"Ws2_32.dll", "WSACleanup"},       {L"Ws2_32.dll", "inet_addr"},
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

// A system-call table that counts what the detection code acquires and
// releases, and fails on request: every call is passed on to the product's
// own implementation unless a fault below asks otherwise.
#pragma once

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/fresh_state.h"
#include "support/scoped_system_call.h"

namespace tv::test {

struct FakeSystemState {
  // Faults.
  bool systemDirectoryFails = false;
  std::wstring systemDirectory;             // when set, reported instead of the stand-in's
  std::wstring failLoadOf;                  // loads of a path ending in this name fail
  std::vector<std::string> missingExports;  // GetProcAddress finds nothing of these names
  int startupError = 0;                     // WSAStartup returns this and starts nothing
  std::string poisonedText;                 // inet_addr of this text yields poisonedValue
  ULONG poisonedValue = 0;

  // Observations.
  std::vector<std::wstring> loadedPaths;     // every LoadLibraryExW name
  std::vector<DWORD> loadFlags;              // and its flags
  std::vector<std::string> testedAddresses;  // the first text converted after each WSAStartup
  int loads = 0;                             // successful loads
  int frees = 0;                             // successful releases
  int startups = 0;                          // successful WSAStartup calls
  int cleanups = 0;                          // successful WSACleanup calls
  bool nextIsTested = false;
};

inline FakeSystemState g_fake;

inline bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  if (tail.empty() || tail.size() > text.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::towlower(text[text.size() - tail.size() + i]) != std::towlower(tail[i])) return false;
  }
  return true;
}

inline UINT FakeGetSystemDirectoryW(LPWSTR buffer, UINT size) {
  if (g_fake.systemDirectoryFails) {
    kDefaultSystemCalls.SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (g_fake.systemDirectory.empty()) return kDefaultSystemCalls.GetSystemDirectoryW(buffer, size);
  const UINT length = static_cast<UINT>(g_fake.systemDirectory.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::wmemcpy(buffer, g_fake.systemDirectory.c_str(), length + 1);
  return length;
}

inline HMODULE FakeLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
  g_fake.loadedPaths.push_back(name != nullptr ? name : L"(null)");
  g_fake.loadFlags.push_back(flags);
  if (name != nullptr && EndsWithNoCase(name, g_fake.failLoadOf)) {
    kDefaultSystemCalls.SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The stand-in knows only its own system directory; under a directory of
  // the test's choosing the module is found by its name in the stand-in's.
  HMODULE module = kDefaultSystemCalls.LoadLibraryExW(name, file, flags);
  if (module == nullptr && !g_fake.systemDirectory.empty() && name != nullptr) {
    const std::wstring path(name);
    if (path.compare(0, g_fake.systemDirectory.size(), g_fake.systemDirectory) == 0) {
      wchar_t standIn[MAX_PATH];
      kDefaultSystemCalls.GetSystemDirectoryW(standIn, MAX_PATH);
      const std::wstring base = path.substr(path.find_last_of(L'\\') + 1);
      module = kDefaultSystemCalls.LoadLibraryExW((std::wstring(standIn) + L"\\" + base).c_str(), file, flags);
    }
  }
  if (module != nullptr) ++g_fake.loads;
  return module;
}

inline BOOL FakeFreeLibrary(HMODULE module) {
  const BOOL freed = kDefaultSystemCalls.FreeLibrary(module);
  if (freed) ++g_fake.frees;
  return freed;
}

inline FARPROC FakeGetProcAddress(HMODULE module, LPCSTR name) {
  if (name != nullptr &&
      std::find(g_fake.missingExports.begin(), g_fake.missingExports.end(), name) != g_fake.missingExports.end()) {
    kDefaultSystemCalls.SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return kDefaultSystemCalls.GetProcAddress(module, name);
}

inline int FakeWSAStartup(WORD version, LPWSADATA data) {
  if (g_fake.startupError != 0) return g_fake.startupError;
  const int result = kDefaultSystemCalls.WSAStartup(version, data);
  if (result == 0) {
    ++g_fake.startups;
    g_fake.nextIsTested = true;
  }
  return result;
}

inline int FakeWSACleanup() {
  const int result = kDefaultSystemCalls.WSACleanup();
  if (result == 0) ++g_fake.cleanups;
  return result;
}

inline ULONG FakeInetAddr(const char* text) {
  if (g_fake.nextIsTested) {
    g_fake.testedAddresses.push_back(text != nullptr ? text : "(null)");
    g_fake.nextIsTested = false;
  }
  if (text != nullptr && !g_fake.poisonedText.empty() && g_fake.poisonedText == text) return g_fake.poisonedValue;
  return kDefaultSystemCalls.inet_addr(text);
}

// Installs the fakes with a fresh state for its lifetime.
class FakeSystem : FreshState<g_fake> {
 public:
  // Loads minus releases: 0 when every load was released.
  int OutstandingLoads() const { return g_fake.loads - g_fake.frees; }

 private:
  ScopedSystemCalls slots_{
      {g_systemCalls.GetSystemDirectoryW, &FakeGetSystemDirectoryW},
      {g_systemCalls.LoadLibraryExW, &FakeLoadLibraryExW},
      {g_systemCalls.FreeLibrary, &FakeFreeLibrary},
      {g_systemCalls.GetProcAddress, &FakeGetProcAddress},
      {g_systemCalls.WSAStartup, &FakeWSAStartup},
      {g_systemCalls.WSACleanup, &FakeWSACleanup},
      {g_systemCalls.inet_addr, &FakeInetAddr},
  };
};

}  // namespace tv::test

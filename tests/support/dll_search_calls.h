// Records, in order, every call that changes the process's DLL search or
// loads a library, each as one line of text ("SetDllDirectoryW(\"\")",
// "LoadLibraryExW(C:\Windows\system32\Iphlpapi.dll, 0x800)"), and gives
// kernel32 the DLL-search functions of an older Windows on request. Every
// call is passed on to the stand-in unless a fault below asks otherwise.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/fresh_state.h"
#include "support/scoped_system_call.h"

namespace tv::test {

// Which of the two functions kernel32 has, and how the first one answers; by
// default both, working, as from Windows 8 on.
struct Kernel32DllSearch {
  bool hasSetDefaultDllDirectories = true;
  bool setDefaultDllDirectoriesFails = false;
  bool hasSetDllDirectoryW = true;
};

struct DllSearchCallsState {
  Kernel32DllSearch kernel32;
  std::vector<std::string> calls;
};

inline DllSearchCallsState g_dllSearch;

inline std::string Narrow(LPCWSTR text) {
  if (text == nullptr) return "(null)";
  std::string narrow;
  for (; *text != L'\0'; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

inline std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

inline BOOL RecordSetDefaultDllDirectories(DWORD flags) {
  g_dllSearch.calls.push_back("SetDefaultDllDirectories(" + Hex(flags) + ")");
  if (g_dllSearch.kernel32.setDefaultDllDirectoriesFails) {
    kDefaultSystemCalls.SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return kDefaultSystemCalls.SetDefaultDllDirectories(flags);
}

inline BOOL RecordSetDllDirectoryW(LPCWSTR path) {
  g_dllSearch.calls.push_back("SetDllDirectoryW(\"" + Narrow(path) + "\")");
  return kDefaultSystemCalls.SetDllDirectoryW(path);
}

inline HMODULE RecordLoadLibraryW(LPCWSTR name) {
  g_dllSearch.calls.push_back("LoadLibraryW(" + Narrow(name) + ")");
  return kDefaultSystemCalls.LoadLibraryW(name);
}

inline HMODULE RecordLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
  g_dllSearch.calls.push_back("LoadLibraryExW(" + Narrow(name) + ", " + Hex(flags) + ")");
  return kDefaultSystemCalls.LoadLibraryExW(name, file, flags);
}

inline FARPROC Kernel32OfItsTime(HMODULE module, LPCSTR name) {
  const std::string wanted = name != nullptr ? name : "";
  if (wanted == "SetDefaultDllDirectories" && !g_dllSearch.kernel32.hasSetDefaultDllDirectories) return nullptr;
  if (wanted == "SetDllDirectoryW" && !g_dllSearch.kernel32.hasSetDllDirectoryW) return nullptr;
  return kDefaultSystemCalls.GetProcAddress(module, name);
}

// Installs the recorders with an empty record and the given kernel32.
class DllSearchCalls : FreshState<g_dllSearch> {
 public:
  explicit DllSearchCalls(const Kernel32DllSearch& kernel32) : FreshState({kernel32, {}}) {}

  const std::vector<std::string>& calls() const { return g_dllSearch.calls; }

 private:
  ScopedSystemCalls slots_{
      {g_systemCalls.SetDefaultDllDirectories, &RecordSetDefaultDllDirectories},
      {g_systemCalls.SetDllDirectoryW, &RecordSetDllDirectoryW},
      {g_systemCalls.LoadLibraryW, &RecordLoadLibraryW},
      {g_systemCalls.LoadLibraryExW, &RecordLoadLibraryExW},
      {g_systemCalls.GetProcAddress, &Kernel32OfItsTime},
  };
};

}  // namespace tv::test

// The system as a scripted run meets it, watched and steered through the
// system-call table: the order of the calls that matter (command line, the
// backup folder's attributes, the log's open, write and close, the libraries
// the check loads), a fixed clock and computer name, a command line of the
// test's choosing, and the log's open or write failing on request.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/dll_search_calls.h"
#include "support/fresh_state.h"
#include "support/scoped_system_call.h"

namespace tv::test {

struct ScriptedSystemState {
  std::wstring commandLine = L"tolvane";
  DWORD openError = 0;   // CreateFileW fails with this error
  DWORD writeError = 0;  // WriteFile fails with this error
  std::vector<std::string> calls;
  // The log's open, as asked.
  DWORD access = 0;
  DWORD share = 0;
  DWORD disposition = 0;
  int writes = 0;
};

inline ScriptedSystemState g_scripted;

inline LPWSTR WINAPI ScriptedGetCommandLineW() {
  g_scripted.calls.push_back("GetCommandLineW");
  return g_scripted.commandLine.data();
}

inline DWORD WINAPI ScriptedGetFileAttributesW(LPCWSTR path) {
  g_scripted.calls.push_back("GetFileAttributesW");
  return kDefaultSystemCalls.GetFileAttributesW(path);
}

inline HANDLE WINAPI ScriptedCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                         DWORD disposition, DWORD flags, HANDLE templateFile) {
  g_scripted.calls.push_back("CreateFileW");
  g_scripted.access = access;
  g_scripted.share = share;
  g_scripted.disposition = disposition;
  if (g_scripted.openError != 0) {
    kDefaultSystemCalls.SetLastError(g_scripted.openError);
    return INVALID_HANDLE_VALUE;
  }
  return kDefaultSystemCalls.CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

inline BOOL WINAPI ScriptedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                                     LPOVERLAPPED overlapped) {
  g_scripted.calls.push_back("WriteFile");
  ++g_scripted.writes;
  if (g_scripted.writeError != 0) {
    if (written != nullptr) *written = 0;
    kDefaultSystemCalls.SetLastError(g_scripted.writeError);
    return FALSE;
  }
  return kDefaultSystemCalls.WriteFile(file, buffer, size, written, overlapped);
}

inline BOOL WINAPI ScriptedCloseHandle(HANDLE handle) {
  g_scripted.calls.push_back("CloseHandle");
  return kDefaultSystemCalls.CloseHandle(handle);
}

inline HMODULE WINAPI ScriptedLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
  const std::string path = Narrow(name);
  g_scripted.calls.push_back("LoadLibraryExW " + path.substr(path.find_last_of('\\') + 1));
  return kDefaultSystemCalls.LoadLibraryExW(name, file, flags);
}

inline BOOL WINAPI ScriptedGetComputerNameW(LPWSTR buffer, LPDWORD size) {
  const std::wstring name = L"PC-0042";
  if (buffer == nullptr || *size <= name.size()) {
    *size = static_cast<DWORD>(name.size() + 1);
    return FALSE;
  }
  std::wmemcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

inline void WINAPI ScriptedGetSystemTime(LPSYSTEMTIME time) { *time = SYSTEMTIME{2024, 5, 3, 1, 12, 34, 56, 789}; }

// Installs the doubles with a fresh state for its lifetime.
class ScriptedSystem : FreshState<g_scripted> {
 public:
  // The calls of one name, in order, as positions in the whole record.
  static std::vector<size_t> Positions(const std::string& call) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < g_scripted.calls.size(); ++i) {
      if (g_scripted.calls[i] == call) positions.push_back(i);
    }
    return positions;
  }

 private:
  ScopedSystemCalls slots_{
      {g_systemCalls.GetCommandLineW, &ScriptedGetCommandLineW},
      {g_systemCalls.GetFileAttributesW, &ScriptedGetFileAttributesW},
      {g_systemCalls.CreateFileW, &ScriptedCreateFileW},
      {g_systemCalls.WriteFile, &ScriptedWriteFile},
      {g_systemCalls.CloseHandle, &ScriptedCloseHandle},
      {g_systemCalls.LoadLibraryExW, &ScriptedLoadLibraryExW},
      {g_systemCalls.GetComputerNameW, &ScriptedGetComputerNameW},
      {g_systemCalls.GetSystemTime, &ScriptedGetSystemTime},
  };
};

}  // namespace tv::test

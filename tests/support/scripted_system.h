// The system as a scripted run meets it, watched and steered through the
// system-call table: the order of the calls that matter (command line, the
// backup folder's attributes, the log's open, type, lock, write and close,
// the libraries the check loads), a fixed clock and computer name, a command
// line of the test's choosing, the log's open or write failing on request,
// a disk that fills up, and a file of another type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/dll_search_calls.h"
#include "support/fresh_state.h"
#include "support/scoped_system_call.h"

namespace tv::test {

struct ScriptedSystemState {
  std::wstring commandLine = L"tolvane";
  DWORD openError = 0;            // CreateFileW fails with this error
  DWORD readOpenError = 0;        // ... only when asked for a right to read
  DWORD writeError = 0;           // WriteFile fails with this error
  long long diskSpace = -1;       // bytes WriteFile writes before the disk is full; -1: no end
  std::optional<DWORD> fileType;  // GetFileType reports this instead of the file's own type
  std::vector<std::string> calls;
  // The log's open, as asked the last time.
  DWORD access = 0;
  DWORD share = 0;
  DWORD disposition = 0;
  DWORD flags = 0;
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
  g_scripted.flags = flags;
  const DWORD error =
      (access & GENERIC_READ) != 0 && g_scripted.readOpenError != 0 ? g_scripted.readOpenError : g_scripted.openError;
  if (error != 0) {
    kDefaultSystemCalls.SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return kDefaultSystemCalls.CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

inline DWORD WINAPI ScriptedGetFileType(HANDLE file) {
  g_scripted.calls.push_back("GetFileType");
  const DWORD type = kDefaultSystemCalls.GetFileType(file);
  return g_scripted.fileType.value_or(type);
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
  if (g_scripted.diskSpace >= 0 && size > g_scripted.diskSpace) {
    // As much as fits, then a full disk.
    const DWORD room = static_cast<DWORD>(g_scripted.diskSpace);
    DWORD done = 0;
    if (room > 0) kDefaultSystemCalls.WriteFile(file, buffer, room, &done, overlapped);
    g_scripted.diskSpace -= done;
    if (written != nullptr) *written = done;
    kDefaultSystemCalls.SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  const BOOL ok = kDefaultSystemCalls.WriteFile(file, buffer, size, written, overlapped);
  if (ok && g_scripted.diskSpace >= 0) g_scripted.diskSpace -= *written;
  return ok;
}

inline BOOL WINAPI ScriptedLockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high,
                                      LPOVERLAPPED overlapped) {
  g_scripted.calls.push_back("LockFileEx");
  return kDefaultSystemCalls.LockFileEx(file, flags, reserved, low, high, overlapped);
}

inline BOOL WINAPI ScriptedUnlockFileEx(HANDLE file, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED overlapped) {
  g_scripted.calls.push_back("UnlockFileEx");
  return kDefaultSystemCalls.UnlockFileEx(file, reserved, low, high, overlapped);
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
      {g_systemCalls.GetFileType, &ScriptedGetFileType},
      {g_systemCalls.WriteFile, &ScriptedWriteFile},
      {g_systemCalls.LockFileEx, &ScriptedLockFileEx},
      {g_systemCalls.UnlockFileEx, &ScriptedUnlockFileEx},
      {g_systemCalls.CloseHandle, &ScriptedCloseHandle},
      {g_systemCalls.LoadLibraryExW, &ScriptedLoadLibraryExW},
      {g_systemCalls.GetComputerNameW, &ScriptedGetComputerNameW},
      {g_systemCalls.GetSystemTime, &ScriptedGetSystemTime},
  };
};

}  // namespace tv::test

// Kernel32's file operations with faults on request and books of what was
// done, installed in the file slots of the system-call table for the guard's
// lifetime. Every call is passed on to the product's own stand-in, on the
// real files of a test's directory, unless a fault below asks otherwise.
// Paths in the books are as the product gave them, UTF-8, with a "\\?\"
// prefix taken off.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/current_double.h"
#include "support/scoped_system_call.h"

namespace tv::test {

class FakeFiles : public CurrentDouble<FakeFiles> {
 public:
  // Faults.
  DWORD createError = 0;     // creating a file (CreateFileW with a right to write) fails with this error
  DWORD openError = 0;       // opening a name to look at it or delete it fails with this error
  int failingWrite = 0;      // this WriteFile call (from 1) fails with ERROR_IO_DEVICE ...
  bool shortWrite = false;   //   ... or writes half its bytes and reports success
  long long diskSpace = -1;  // bytes the disk takes before it is full; -1: no end
  bool flushFails = false;   // FlushFileBuffers fails, having written nothing out
  bool closeFails = false;   // CloseHandle of a file to write releases the handle but reports a failure
  int failingMove = 0;       // this MoveFileW call (from 1; -1: every one) fails with moveError
  DWORD moveError = ERROR_ACCESS_DENIED;
  bool deleteFails = false;       // DeleteFileW, and a deletion through a handle, fail with ERROR_ACCESS_DENIED
  int failingIdentity = 0;        // this GetFileInformationByHandle call (from 1; -1: every one) fails
  bool noHandleDeletion = false;  // kernel32 has no SetFileInformationByHandle (before Vista)
  // Called before every WriteFile, MoveFileW, DeleteFileW and deletion
  // through a handle takes effect.
  std::function<void(const std::string& call)> beforeChange;

  // Observations.
  int creates = 0;  // handles handed out, for writing or for looking at a name
  int closes = 0;   // handles given back
  int writes = 0;
  int flushes = 0;
  int identities = 0;  // GetFileInformationByHandle calls
  long long bytesWritten = 0;
  // "create <path>" (a file to write), "open <path>" (a name to look at or
  // delete), "move <from> <to>", "delete <path>", "delete by handle",
  // "flush", "close"; writes and identities are left out.
  std::vector<std::string> log;

  int OpenHandles() const { return creates - closes; }

 private:
  static HANDLE WINAPI Create(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
  static BOOL WINAPI Write(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
  static BOOL WINAPI Flush(HANDLE);
  static BOOL WINAPI Close(HANDLE);
  static BOOL WINAPI Move(LPCWSTR, LPCWSTR);
  static BOOL WINAPI Delete(LPCWSTR);
  static BOOL WINAPI Identity(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
  static BOOL WINAPI SetInformation(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
  static FARPROC WINAPI ProcAddress(HMODULE, LPCSTR);

  int moves_ = 0;
  std::map<HANDLE, bool> handles_;  // handed out and not given back: whether each writes
  // CloseHandle as it was before this double: every other handle goes there.
  decltype(SystemCalls::CloseHandle) closeOther_ = g_systemCalls.CloseHandle;
  ScopedSystemCalls slots_{
      {g_systemCalls.CreateFileW, &Create},
      {g_systemCalls.WriteFile, &Write},
      {g_systemCalls.FlushFileBuffers, &Flush},
      {g_systemCalls.CloseHandle, &Close},
      {g_systemCalls.MoveFileW, &Move},
      {g_systemCalls.DeleteFileW, &Delete},
      {g_systemCalls.GetFileInformationByHandle, &Identity},
      {g_systemCalls.SetFileInformationByHandle, &SetInformation},
      {g_systemCalls.GetProcAddress, &ProcAddress},
  };
};

// A path the product gave, as the books write it: UTF-8, without "\\?\".
std::string PathInBooks(LPCWSTR path);

}  // namespace tv::test

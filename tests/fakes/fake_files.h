// Kernel32's file operations with faults on request and books of what was
// done, installed in the file slots of the system-call table for the guard's
// lifetime. Every call is passed on to the product's own stand-in, on the
// real files of a test's directory, unless a fault below asks otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/current_double.h"
#include "support/scoped_system_call.h"

namespace tv::test {

class FakeFiles : public CurrentDouble<FakeFiles> {
 public:
  // Faults.
  DWORD createError = 0;     // CreateFileA fails with this error
  int failingWrite = 0;      // this WriteFile call (from 1) fails with ERROR_IO_DEVICE ...
  bool shortWrite = false;   //   ... or writes half its bytes and reports success
  long long diskSpace = -1;  // bytes the disk takes before it is full; -1: no end
  bool flushFails = false;   // FlushFileBuffers fails, having written nothing out
  bool closeFails = false;   // CloseHandle releases the handle but reports a failure
  int failingMove = 0;       // this MoveFileA call (from 1; -1: every one) fails with moveError
  DWORD moveError = ERROR_ACCESS_DENIED;
  bool deleteFails = false;  // DeleteFileA fails with ERROR_ACCESS_DENIED
  // Called before every WriteFile, MoveFileA and DeleteFileA takes effect.
  std::function<void(const std::string& call)> beforeChange;

  // Observations.
  int creates = 0;  // handles handed out
  int closes = 0;   // handles given back
  int writes = 0;
  int flushes = 0;
  long long bytesWritten = 0;
  // "create <path>", "move <from> <to>", "delete <path>", "flush", "close";
  // writes are left out.
  std::vector<std::string> log;

  int OpenHandles() const { return creates - closes; }

 private:
  static HANDLE WINAPI Create(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
  static BOOL WINAPI Write(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
  static BOOL WINAPI Flush(HANDLE);
  static BOOL WINAPI Close(HANDLE);
  static BOOL WINAPI Move(LPCSTR, LPCSTR);
  static BOOL WINAPI Delete(LPCSTR);

  int moves_ = 0;
  ScopedSystemCalls slots_{
      {g_systemCalls.CreateFileA, &Create}, {g_systemCalls.WriteFile, &Write}, {g_systemCalls.FlushFileBuffers, &Flush},
      {g_systemCalls.CloseHandle, &Close},  {g_systemCalls.MoveFileA, &Move},  {g_systemCalls.DeleteFileA, &Delete},
  };
};

}  // namespace tv::test

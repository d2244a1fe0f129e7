// The mutex that keeps repairs apart, with the answers of another process's
// repair on request and books of what was taken and given back, installed
// in the mutex slots of the system-call table (CloseHandle passed on to
// whatever held its slot before, for every other handle) for the guard's
// lifetime.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/current_double.h"
#include "support/scoped_system_call.h"

namespace tv::test {

class FakeMutex : public CurrentDouble<FakeMutex> {
 public:
  // What the wait for the mutex answers.
  enum class Wait {
    kTaken,          // WAIT_OBJECT_0
    kAbandoned,      // WAIT_ABANDONED: its last holder ended without giving it back
    kHeldElsewhere,  // WAIT_TIMEOUT: another repair runs
    kFails,          // WAIT_FAILED
  };

  // Faults.
  DWORD createError = 0;  // CreateMutexW fails with this error (ERROR_ACCESS_DENIED among others)
  Wait wait = Wait::kTaken;

  // Observations.
  std::vector<std::wstring> names;  // every name asked for
  int creates = 0;                  // handles handed out
  int closes = 0;                   // handles given back
  int takes = 0;                    // waits that gave the mutex
  int releases = 0;                 // ReleaseMutex calls that gave it back
  std::vector<DWORD> timeouts;      // what each wait was willing to wait
  std::vector<std::string> problems;

  int OpenHandles() const { return creates - closes; }
  bool Held() const { return takes > releases; }

 private:
  static HANDLE WINAPI Create(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR);
  static DWORD WINAPI WaitFor(HANDLE, DWORD);
  static BOOL WINAPI Release(HANDLE);
  static BOOL WINAPI Close(HANDLE);

  std::set<HANDLE> handles_;
  uintptr_t nextHandle_ = 0x7000;
  // CloseHandle as it was before this double: every other handle goes there.
  decltype(SystemCalls::CloseHandle) closeOther_ = g_systemCalls.CloseHandle;
  ScopedSystemCalls slots_{
      {g_systemCalls.CreateMutexW, &Create},
      {g_systemCalls.WaitForSingleObject, &WaitFor},
      {g_systemCalls.ReleaseMutex, &Release},
      {g_systemCalls.CloseHandle, &Close},
  };
};

}  // namespace tv::test

// Named mutexes within this process. A mutex lives while a handle to it is
// open; its name opens it again meanwhile. Ownership is by thread and counts
// its takes, as on Windows; a mutex whose owner ended without releasing it
// is not known here, since nothing outlives the process.
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/kernel32_sync.h"
#include "platform/linux/syscalls.h"

namespace tv {
namespace {

struct Mutex {
  std::wstring name;  // empty: unnamed
  int handles = 0;
  std::thread::id owner;
  int takes = 0;  // 0: not owned
};

// A handle is its own small record, so that each open of a name has a
// handle of its own and a closed one is known as closed.
struct MutexHandle {
  Mutex* mutex;
};

struct Mutexes {
  std::mutex guard;
  std::map<std::wstring, Mutex*> byName;
  std::map<HANDLE, MutexHandle*> handles;
};

Mutexes& All() {
  static auto* all = new Mutexes;
  return *all;
}

Mutex* MutexOf(Mutexes& all, HANDLE handle) {
  auto it = all.handles.find(handle);
  return it == all.handles.end() ? nullptr : it->second->mutex;
}

}  // namespace

bool CloseMutexHandle(HANDLE handle) {
  Mutexes& all = All();
  std::lock_guard<std::mutex> lock(all.guard);
  auto it = all.handles.find(handle);
  if (it == all.handles.end()) return false;
  Mutex* mutex = it->second->mutex;
  delete it->second;
  all.handles.erase(it);
  if (--mutex->handles == 0) {
    if (!mutex->name.empty()) all.byName.erase(mutex->name);
    delete mutex;
  }
  return true;
}

namespace standin {

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName) {
  if (lpMutexAttributes != nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Mutexes& all = All();
  std::lock_guard<std::mutex> lock(all.guard);
  const std::wstring name = lpName != nullptr ? lpName : L"";
  Mutex* mutex = nullptr;
  bool existed = false;
  if (!name.empty()) {
    auto it = all.byName.find(name);
    if (it != all.byName.end()) {
      mutex = it->second;
      existed = true;
    }
  }
  if (mutex == nullptr) {
    mutex = new Mutex;
    mutex->name = name;
    if (!name.empty()) all.byName[name] = mutex;
  }
  ++mutex->handles;
  auto* record = new MutexHandle{mutex};
  all.handles[record] = record;
  // Windows gives the new mutex to its creator only; one that existed
  // keeps its owner.
  if (bInitialOwner && !existed) {
    mutex->owner = std::this_thread::get_id();
    mutex->takes = 1;
  }
  ::SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return record;
}

// A mutex only, and no waiting: a mutex owned by another thread of this
// process is not waited for whatever the time given, since no test or
// program here takes one across threads.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD /*dwMilliseconds*/) {
  Mutexes& all = All();
  std::lock_guard<std::mutex> lock(all.guard);
  Mutex* mutex = MutexOf(all, hHandle);
  if (mutex == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (mutex->takes > 0 && mutex->owner != std::this_thread::get_id()) return WAIT_TIMEOUT;
  mutex->owner = std::this_thread::get_id();
  ++mutex->takes;
  return WAIT_OBJECT_0;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  Mutexes& all = All();
  std::lock_guard<std::mutex> lock(all.guard);
  Mutex* mutex = MutexOf(all, hMutex);
  if (mutex == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (mutex->takes == 0 || mutex->owner != std::this_thread::get_id()) {
    ::SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  --mutex->takes;
  return TRUE;
}

}  // namespace standin
}  // namespace tv

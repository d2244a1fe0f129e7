#include "fakes/fake_mutex.h"

namespace tv::test {

HANDLE FakeMutex::Create(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name) {
  FakeMutex& self = Current();
  self.names.push_back(name != nullptr ? name : L"(null)");
  if (attributes != nullptr) self.problems.push_back("CreateMutexW with security attributes");
  if (initialOwner) self.problems.push_back("CreateMutexW taking the mutex: an existing one would not be");
  if (self.createError != 0) {
    kDefaultSystemCalls.SetLastError(self.createError);
    return nullptr;
  }
  HANDLE handle = reinterpret_cast<HANDLE>(self.nextHandle_);
  self.nextHandle_ += 0x10;
  self.handles_.insert(handle);
  ++self.creates;
  return handle;
}

DWORD FakeMutex::WaitFor(HANDLE handle, DWORD milliseconds) {
  FakeMutex& self = Current();
  self.timeouts.push_back(milliseconds);
  if (self.handles_.count(handle) == 0) {
    self.problems.push_back("a wait on a handle that is no open mutex");
    return WAIT_FAILED;
  }
  switch (self.wait) {
    case Wait::kTaken: ++self.takes; return WAIT_OBJECT_0;
    case Wait::kAbandoned: ++self.takes; return WAIT_ABANDONED;
    case Wait::kHeldElsewhere: return WAIT_TIMEOUT;
    case Wait::kFails: break;
  }
  kDefaultSystemCalls.SetLastError(ERROR_ACCESS_DENIED);
  return WAIT_FAILED;
}

BOOL FakeMutex::Release(HANDLE handle) {
  FakeMutex& self = Current();
  if (self.handles_.count(handle) == 0 || !self.Held()) {
    self.problems.push_back("ReleaseMutex of a mutex not held");
    kDefaultSystemCalls.SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  ++self.releases;
  return TRUE;
}

// A mutex of this double, or of one it stands in front of (another PC's in a
// test of two), or any other handle for what held the slot before them.
BOOL FakeMutex::Close(HANDLE handle) {
  for (FakeMutex* self = &Current(); self != nullptr; self = self->Previous()) {
    if (self->handles_.erase(handle) != 0) {
      ++self->closes;
      return TRUE;
    }
    if (self->closeOther_ != &Close) return self->closeOther_(handle);
  }
  kDefaultSystemCalls.SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

}  // namespace tv::test

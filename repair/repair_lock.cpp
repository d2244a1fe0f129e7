#include "repair/repair_lock.h"

const WCHAR RepairLockName[] = L"Global\\VelmoraDnsRepairTool.Repair";

HANDLE TakeRepairLock() {
  HANDLE lock = CreateMutexW(nullptr, FALSE, RepairLockName);
  if (lock == nullptr) return nullptr;
  const DWORD taken = WaitForSingleObject(lock, 0);
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) return lock;
  CloseHandle(lock);
  return nullptr;
}

void ReleaseRepairLock(HANDLE lock) {
  ReleaseMutex(lock);
  CloseHandle(lock);
}

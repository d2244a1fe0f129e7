// One repair at a time on a PC: the dialog and a scheduled run, or two
// scheduled runs, would otherwise back up and change the same settings at
// once. A mutex in the global namespace, so that every session sees it.
#pragma once

#include "platform/win32.h"

// The mutex's name.
extern const WCHAR RepairLockName[];

// Takes the mutex without waiting. One whose holder ended without giving it
// back (abandoned) is taken all the same. Returns its handle, or null when
// another repair holds it or it cannot be had at all (access denied among
// others): either way, this repair must not run.
HANDLE TakeRepairLock();

// Gives the mutex back and closes its handle.
void ReleaseRepairLock(HANDLE lock);

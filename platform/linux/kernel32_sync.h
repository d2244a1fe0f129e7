// The mutexes of kernel32_sync.cpp, for CloseHandle, which closes every kind
// of handle (kernel32_file_handles.cpp).
#pragma once

#include "platform/linux/wintypes.h"

namespace tv {

// Closes the handle when it is a mutex's; false for any other handle.
bool CloseMutexHandle(HANDLE handle);

}  // namespace tv

// One write that counts only when the system took every byte.
#pragma once

#include <cstddef>

#include "platform/win32.h"

// Writes count bytes to hFile with one WriteFile call: true when it succeeded
// and wrote them all, false on a failure or a short write (a full disk, a
// reader that went away), with the system's last error as it left it.
inline bool WriteWhole(HANDLE hFile, const void* bytes, size_t count) {
  DWORD written = 0;
  return WriteFile(hFile, bytes, static_cast<DWORD>(count), &written, nullptr) != FALSE && written == count;
}

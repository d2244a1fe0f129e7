// Files by name for the build without Windows: moving and deleting files, and
// the executable's own path, over POSIX. Paths take the shape described in
// posix_path.h; GetModuleFileNameA reports the executable in that shape.
#pragma once

#include "platform/linux/wintypes.h"

// Never replaces: an existing new name fails with ERROR_ALREADY_EXISTS. A
// symbolic link is moved itself, not what it points to.
BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
// Removes a file, or a link itself and never what it points to; a folder
// fails with ERROR_ACCESS_DENIED.
BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

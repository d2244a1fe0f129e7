// Loading the system's own libraries.
#pragma once

#include "platform/scoped_handle.h"
#include "platform/win32.h"

// Loads fileName (e.g. L"Ws2_32.dll") from the system directory by its full
// path, never through the search order that looks beside the executable first:
// the program runs elevated, and a DLL of the same name planted there would
// run with its rights. The DLLs the library imports are looked for in the
// system directory first too (see dll_search.h). Null when the directory
// cannot be had or the load fails.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// Releases a loaded library when it goes out of scope.
typedef ScopedModule ScopedLibrary;

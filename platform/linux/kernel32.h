// Kernel32 operations of the build without Windows: a table of built-in
// modules stands in for the system's libraries, so that code that loads a
// library and looks functions up by name runs unchanged.
#pragma once

#include "platform/linux/wintypes.h"

// Flags of LoadLibraryExW, and of SetDefaultDllDirectories (the SEARCH ones).
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

// The built-in modules that LoadLibraryW and GetModuleHandleW can hand out in
// the build without Windows, each with the functions GetProcAddress finds in it.
#pragma once

#include <cstddef>

#include "platform/linux/wintypes.h"

namespace tv {

struct ModuleExport {
  const char* name;
  FARPROC address;
};

struct BuiltinModule {
  const wchar_t* fileName;  // as Windows names it, e.g. L"ws2_32.dll"
  bool loadedAtStart;       // kernel32 and the executable need no load
  const ModuleExport* exports;
  size_t exportCount;
};

// The most modules the table may hold: the loader keeps one load count per
// module in an array of this size (checked where the table is defined).
constexpr size_t kBuiltinModuleCapacity = 16;

// The table, in a fixed order; a module's handle is derived from its index.
const BuiltinModule* BuiltinModules(size_t* count);

// The executable's own module handle, as Windows gives its image base.
inline HMODULE ExecutableHandle() { return reinterpret_cast<HMODULE>(0x00400000); }

// The resources belong to the executable; the module handle Windows gives it
// is the one accepted (null meaning the same).
inline bool HoldsResources(HMODULE module) { return module == nullptr || module == ExecutableHandle(); }

}  // namespace tv

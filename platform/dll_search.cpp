#include "platform/dll_search.h"

#include "platform/proc_address.h"
#include "platform/win32.h"

namespace {

typedef BOOL(WINAPI* SetDefaultDllDirectoriesFn)(DWORD);
typedef BOOL(WINAPI* SetDllDirectoryWFn)(LPCWSTR);

// Kernel32 is in every process from its start: asking for it loads nothing.
FARPROC Kernel32Function(LPCSTR name) {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  return kernel32 != nullptr ? GetProcAddress(kernel32, name) : nullptr;
}

}  // namespace

void RestrictDllSearch() {
  const auto setDefaultDllDirectories =
      ProcAddressAs<SetDefaultDllDirectoriesFn>(Kernel32Function("SetDefaultDllDirectories"));
  if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  const auto setDllDirectory = ProcAddressAs<SetDllDirectoryWFn>(Kernel32Function("SetDllDirectoryW"));
  if (setDllDirectory != nullptr) setDllDirectory(L"");
}

bool LoaderSearchesSystemDirectoryOnly() { return Kernel32Function("SetDefaultDllDirectories") != nullptr; }

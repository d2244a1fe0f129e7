// Modules, the last error and the system directory, without Windows.
#include <cwctype>
#include <string>

#include "platform/linux/module_table.h"
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {
namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

constexpr wchar_t kSystemDirectory[] = L"C:\\Windows\\system32";
constexpr uintptr_t kFirstModuleHandle = 0x10000000;
constexpr uintptr_t kModuleHandleStep = 0x00100000;

// Loads minus releases, per built-in module.
unsigned g_loadCounts[kBuiltinModuleCapacity];

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

// Finds the module a name asks for. A path is accepted only when it names the
// system directory; a bare name is searched there too. As on Windows, ".dll"
// is assumed when the name has no extension, and a trailing dot says that the
// name really has none.
int FindModule(LPCWSTR name) {
  std::wstring text(name);
  std::wstring base = text;
  size_t slash = text.find_last_of(L"\\/");
  if (slash != std::wstring::npos) {
    if (!EqualNoCase(text.substr(0, slash), kSystemDirectory)) return -1;
    base = text.substr(slash + 1);
  }
  if (!base.empty() && base.back() == L'.') {
    base.pop_back();
  } else if (base.find(L'.') == std::wstring::npos) {
    base += L".dll";
  }
  size_t count = 0;
  const BuiltinModule* modules = BuiltinModules(&count);
  for (size_t i = 0; i < count; ++i) {
    if (EqualNoCase(base, modules[i].fileName)) return static_cast<int>(i);
  }
  return -1;
}

// What a process may name as its default search, and a load as its own.
constexpr DWORD kSearchFlags = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS |
                               LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

// A drive's path (C:\...) or a share's (\\server\...): what Windows calls fully
// qualified, the only kind of name LOAD_WITH_ALTERED_SEARCH_PATH is defined for.
bool IsFullPath(LPCWSTR name) {
  if (std::iswalpha(name[0]) && name[1] == L':' && name[2] == L'\\') return true;
  return name[0] == L'\\' && name[1] == L'\\';
}

HMODULE HandleOf(size_t index) { return reinterpret_cast<HMODULE>(kFirstModuleHandle + index * kModuleHandleStep); }

// The index of a loaded module's handle, or -1.
int IndexOf(HMODULE handle) {
  size_t count = 0;
  const BuiltinModule* modules = BuiltinModules(&count);
  for (size_t i = 0; i < count; ++i) {
    if (HandleOf(i) == handle && (modules[i].loadedAtStart || g_loadCounts[i] > 0)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Both loads end here. The built-in modules live in the system directory and
// have no dependencies, so no search flag changes what is found.
HMODULE Load(LPCWSTR name) {
  int index = FindModule(name);
  if (index < 0) {
    t_lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  ++g_loadCounts[index];
  return HandleOf(static_cast<size_t>(index));
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  if (lpLibFileName == nullptr || *lpLibFileName == L'\0') {
    t_lastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  return Load(lpLibFileName);
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  // What Windows refuses: a file handle (the parameter is reserved), and
  // LOAD_WITH_ALTERED_SEARCH_PATH together with any search flag. A relative
  // name with a flag that searches beside the library is undefined there and
  // refused here; so is every flag this loader does not know.
  constexpr DWORD kBesideTheLibrary = LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR;
  const bool altered = (dwFlags & LOAD_WITH_ALTERED_SEARCH_PATH) != 0;
  const bool refused = hFile != nullptr || (dwFlags & ~(kBesideTheLibrary | kSearchFlags)) != 0 ||
                       (altered && dwFlags != LOAD_WITH_ALTERED_SEARCH_PATH);
  if (refused || lpLibFileName == nullptr || *lpLibFileName == L'\0' ||
      ((dwFlags & kBesideTheLibrary) != 0 && !IsFullPath(lpLibFileName))) {
    t_lastError = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  return Load(lpLibFileName);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  int index = IndexOf(hModule);
  if (index < 0) {
    t_lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  // A "name" below 0x10000 is an ordinal; no built-in module exports by one.
  if (reinterpret_cast<uintptr_t>(lpProcName) <= 0xFFFF) {
    t_lastError = ERROR_PROC_NOT_FOUND;
    return nullptr;
  }
  size_t count = 0;
  const BuiltinModule& module = BuiltinModules(&count)[index];
  for (size_t i = 0; i < module.exportCount; ++i) {
    if (std::string(module.exports[i].name) == lpProcName) return module.exports[i].address;
  }
  t_lastError = ERROR_PROC_NOT_FOUND;
  return nullptr;
}

BOOL FreeLibrary(HMODULE hLibModule) {
  int index = IndexOf(hLibModule);
  if (index < 0) {
    t_lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  if (g_loadCounts[index] > 0) --g_loadCounts[index];
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName == nullptr) return ExecutableHandle();
  int index = FindModule(lpModuleName);
  if (index < 0 || IndexOf(HandleOf(static_cast<size_t>(index))) < 0) {
    t_lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  return HandleOf(static_cast<size_t>(index));
}

UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  const UINT length = static_cast<UINT>(sizeof kSystemDirectory / sizeof kSystemDirectory[0] - 1);
  // Windows reports the size needed, terminator included, when it does not fit.
  if (lpBuffer == nullptr || uSize <= length) return length + 1;
  std::wmemcpy(lpBuffer, kSystemDirectory, length + 1);
  return length;
}

// The loader here searches its system directory only, so neither call changes
// where a library is found; both refuse what Windows refuses.
BOOL SetDefaultDllDirectories(DWORD DirectoryFlags) {
  if (DirectoryFlags == 0 || (DirectoryFlags & ~kSearchFlags) != 0) {
    t_lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  return TRUE;
}

// Null restores the standard search, an empty text takes the current
// directory out of it, a path adds that directory: each is accepted.
BOOL SetDllDirectoryW(LPCWSTR) { return TRUE; }

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

}  // namespace standin
}  // namespace tv

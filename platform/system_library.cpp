#include "platform/system_library.h"

#include <cwchar>

#include "platform/dll_search.h"

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
  if (fileName == nullptr || *fileName == L'\0') return nullptr;
  wchar_t path[MAX_PATH];
  // 0 is a failure; MAX_PATH or more is the size the directory would need.
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  // The directory ends in a backslash only when it is a drive's root.
  const bool needsSeparator = path[length - 1] != L'\\';
  const size_t nameLength = std::wcslen(fileName);
  if (length + (needsSeparator ? 1u : 0u) + nameLength >= MAX_PATH) return nullptr;
  wchar_t* cursor = path + length;
  if (needsSeparator) *cursor++ = L'\\';
  std::wmemcpy(cursor, fileName, nameLength + 1);
  // The full path settles where the library comes from; the flag settles
  // where the DLLs it imports come from. Where the loader can, they come from
  // the system directory only. Elsewhere LOAD_WITH_ALTERED_SEARCH_PATH makes it
  // look beside the library first (the system directory, where they are)
  // instead of beside the executable. The two never meet: Windows refuses the
  // altered search together with a search flag, and describes it only as a
  // change to the standard search, which a process whose default directories
  // were set no longer has (and loaders have refused it there, for relative
  // names); default directories can be set only where the search flags exist.
  // Which one applies is asked afresh at every load, like everything else
  // here; nothing is kept from start-up.
  const DWORD flags =
      LoaderSearchesSystemDirectoryOnly() ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_WITH_ALTERED_SEARCH_PATH;
  return LoadLibraryExW(path, nullptr, flags);
}

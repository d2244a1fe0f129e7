// The process entry of the Windows executable, under Wine: WinMain itself
// must take the program's own folder out of the DLL search, for every DLL
// loaded by bare name from then on, whoever loads it. (The program's own
// loads name the system directory in full; a system library that loads a DLL
// by name has only this to keep a planted one out.) The framework's entry is
// replaced by this test's, which runs where the program's would.
#include <stdio.h>
#include <wchar.h>

#include "platform/afx/afx.h"
#include "platform/win32.h"

// A DLL of a name no system directory holds, placed beside this program.
static const wchar_t kProbe[] = L"tvprobe.dll";

int AfxWinMain(int, char**) {
  int failures = 0;
  HMODULE byName = LoadLibraryW(kProbe);
  if (byName != nullptr) {
    fprintf(stderr, "FAIL: a DLL beside the program loaded by bare name: the search was not restricted\n");
    FreeLibrary(byName);
    ++failures;
  }
  // The DLL is there and loads by its full path: a failure above is the
  // search's, not the file's.
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  DWORD folder = length;
  while (folder > 0 && path[folder - 1] != L'\\') --folder;
  if (length == 0 || length >= MAX_PATH || folder + wcslen(kProbe) >= MAX_PATH) {
    fprintf(stderr, "FAIL: the program's own path\n");
    return 1;
  }
  wcscpy(path + folder, kProbe);
  HMODULE byPath = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (byPath == nullptr) {
    fprintf(stderr, "FAIL: the probe DLL does not load even by its full path (%lu)\n", GetLastError());
    ++failures;
  } else {
    FreeLibrary(byPath);
  }
  // The probe leaves its marker beside itself when it runs.
  wcscpy(path + folder, L"planted-dll-loaded");
  DeleteFileW(path);
  fprintf(stderr, failures == 0 ? "PASSED\n" : "FAILED\n");
  return failures == 0 ? 0 : 1;
}

/* A DLL planted beside tolvane.exe under a system DLL's name (dnsapi.dll,
   which IP Helper imports). It exports nothing; when the loader runs it, it
   leaves the file "planted-dll-loaded" beside itself as the evidence. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  static const wchar_t kMarker[] = L"planted-dll-loaded";
  const DWORD markerLength = sizeof kMarker / sizeof kMarker[0];
  wchar_t path[MAX_PATH];
  DWORD length;
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  length = GetModuleFileNameW(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  while (length > 0 && path[length - 1] != L'\\') --length;
  if (length + markerLength > MAX_PATH) return TRUE;
  for (DWORD i = 0; i < markerLength; ++i) path[length + i] = kMarker[i];
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}

/* A program for the DLL check's own test, built twice: once importing only
   from kernel32 and the C runtime, once also from version.dll. */
#include <windows.h>

int main(void) {
#ifdef IMPORT_FROM_VERSION_DLL
  DWORD handle = 0;
  return GetFileVersionInfoSizeW(L"kernel32.dll", &handle) != 0 ? 0 : 1;
#else
  return GetVersion() != 0 ? 0 : 1;
#endif
}

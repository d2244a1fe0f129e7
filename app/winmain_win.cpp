// The process entry of the Windows executable: the DLL search restricted
// before anything loads a library, then straight into the framework.
#include <stdlib.h>

#include "detect/dll_search.h"
#include "platform/afx/afx.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();
  return AfxWinMain(__argc, __argv);
}

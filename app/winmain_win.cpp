// The process entry of the Windows executable: the DLL search restricted
// before anything loads a library, then straight into the framework.
#include <stdlib.h>

#include "platform/afx/afx.h"
#include "platform/dll_search.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();
  return AfxWinMain(__argc, __argv);
}

// The process entry of the build without Windows: the DLL search restricted
// as on Windows, then straight into the framework, which runs the program's
// InitInstance. The window system, and Qt's application in it, start with
// the first window (platform/linux/window_system.h), so a run that shows
// none never loads Qt nor needs a display.
#include <cstdlib>

#include "app/exit_codes.h"
#include "platform/afx/afx.h"
#include "platform/dll_search.h"
#include "platform/linux/qt_application.h"
#include "platform/linux/resolver_config.h"
#include "platform/linux/window_system.h"

int main(int argc, char** argv) {
  RestrictDllSearch();
  // TOLVANE_RESOLV_CONF names a file to read the resolvers from instead of
  // /etc/resolv.conf: how the screenshots show the affected view without
  // touching the machine's own settings. Linux only; Windows has no such
  // thing.
  if (const char* resolvConf = std::getenv("TOLVANE_RESOLV_CONF")) {
    if (*resolvConf != '\0') tv::SetResolverConfigPaths(resolvConf, nullptr, nullptr);
  }
  tv::user::SetApplicationArguments(&argc, argv);
  const int exitCode = AfxWinMain(argc, argv);
  // Without a window system, the window the program needed was never shown.
  if (tv::user::EndWindowSystem() == tv::user::WindowSystemState::kUnavailable) return tv::kExitNoWindowSystem;
  return exitCode;
}

// The process entry of the build without Windows: the DLL search restricted
// as on Windows, then straight into the framework, which runs the program's
// InitInstance. Qt's application starts with the first window
// (platform/linux/qt_application.h), so a run that shows none never needs a
// display.
#include <cstdlib>

#include "detect/dll_search.h"
#include "platform/afx/afx.h"
#include "platform/linux/qt_application.h"
#include "platform/linux/resolver_config.h"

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
  tv::user::EndApplication();
  return exitCode;
}

// The process entry of the build without Windows: the DLL search restricted
// as on Windows, Qt's application object, then the framework's entry, which
// runs the program's InitInstance.
#include <QApplication>
#include <cstdlib>

#include "detect/dll_search.h"
#include "platform/afx/afx.h"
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
  QApplication application(argc, argv);
  return AfxWinMain(argc, argv);
}

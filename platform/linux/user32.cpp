// User32's system metrics without Windows: the answers the version checks
// and the icon loads ask for, each as on a Windows at 96 DPI.
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_SERVERR2: return 0;  // not Windows Server 2003 R2
    case SM_CXICON:
    case SM_CYICON: return 32;  // the standard icon size, as at 96 DPI
    default: return 0;          // Windows' answer for an index it does not know
  }
}

}  // namespace standin
}  // namespace tv

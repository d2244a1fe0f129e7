// The common controls without Windows: Qt's widgets need no registration.
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  // The size check is Windows'.
  return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

}  // namespace standin
}  // namespace tv

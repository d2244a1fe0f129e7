// User32 without a window: the system metrics the version checks and the icon
// loads ask for, each as on a Windows at 96 DPI, and the string resources of
// the running executable, from the C++ resource tables.
#include <algorithm>
#include <cwchar>

#include "platform/linux/module_table.h"
#include "platform/linux/resource_tables.h"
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

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr) return 0;
  LPCWSTR text = HoldsResources(hInstance) ? res::FindString(uID) : nullptr;
  if (text == nullptr) {
    if (cchBufferMax > 0) lpBuffer[0] = L'\0';
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const int length = static_cast<int>(std::wcslen(text));
  if (cchBufferMax == 0) {
    // Windows hands out a read-only pointer to the resource itself.
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = text;
    return length;
  }
  const int copied = std::min(length, cchBufferMax - 1);
  std::wmemcpy(lpBuffer, text, static_cast<size_t>(copied));
  lpBuffer[copied] = L'\0';
  return copied;
}

}  // namespace standin
}  // namespace tv

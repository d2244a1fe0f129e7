// An empty registry: HKEY_LOCAL_MACHINE exists and holds nothing.
#include <initializer_list>

#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  // Windows hands the root back for an empty path; nothing else exists.
  if (lpSubKey == nullptr || *lpSubKey == L'\0') {
    *phkResult = HKEY_LOCAL_MACHINE;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

// No subkeys and no values; the root has not changed since 1601.
LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR /*lpClass*/, LPDWORD lpcchClass, LPDWORD /*lpReserved*/, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  for (LPDWORD count : {lpcchClass, lpcSubKeys, lpcbMaxSubKeyLen, lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen,
                        lpcbMaxValueLen, lpcbSecurityDescriptor}) {
    if (count != nullptr) *count = 0;
  }
  if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY hKey, DWORD /*dwIndex*/, LPWSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                   LPWSTR /*lpClass*/, LPDWORD /*lpcchClass*/, PFILETIME /*lpftLastWriteTime*/) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  return ERROR_NO_MORE_ITEMS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR /*lpValueName*/, LPDWORD /*lpReserved*/, LPDWORD /*lpType*/, LPBYTE /*lpData*/,
                      LPDWORD /*lpcbData*/) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR /*lpValueName*/, DWORD /*Reserved*/, DWORD /*dwType*/, const BYTE* /*lpData*/,
                    DWORD /*cbData*/) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  // Values directly under the root are refused on Windows as well.
  return ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY hKey) {
  // The predefined root may be closed; it stays usable, as on Windows.
  return hKey == HKEY_LOCAL_MACHINE ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace standin
}  // namespace tv

// An empty registry: HKEY_LOCAL_MACHINE exists and holds nothing.
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  // Windows hands the root back for an empty path; nothing else exists.
  if (lpSubKey == nullptr || *lpSubKey == '\0') {
    *phkResult = HKEY_LOCAL_MACHINE;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegEnumKeyExA(HKEY hKey, DWORD /*dwIndex*/, LPSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                   LPSTR /*lpClass*/, LPDWORD /*lpcchClass*/, PFILETIME /*lpftLastWriteTime*/) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  return ERROR_NO_MORE_ITEMS;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR /*lpValueName*/, LPDWORD /*lpReserved*/, LPDWORD /*lpType*/, LPBYTE /*lpData*/,
                      LPDWORD /*lpcbData*/) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR /*lpValueName*/, DWORD /*Reserved*/, DWORD /*dwType*/, const BYTE* /*lpData*/,
                    DWORD /*cbData*/) {
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  // Values directly under the root are refused on Windows as well.
  return ERROR_ACCESS_DENIED;
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (hKey != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  if (lpSubKey == nullptr || *lpSubKey == L'\0') {
    *phkResult = HKEY_LOCAL_MACHINE;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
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

LONG RegCloseKey(HKEY hKey) {
  // The predefined root may be closed; it stays usable, as on Windows.
  return hKey == HKEY_LOCAL_MACHINE ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace standin
}  // namespace tv

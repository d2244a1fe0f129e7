// A system code page of one byte per character, as Windows' Western one:
// the first 256 characters are the bytes of the same value, and every other
// character is written as its nearest one where the code page has one (best
// fit: "ā" as "a") or else as "?", the default character, unless the caller
// refuses best fit. Installed in the conversion slots of the system-call
// table for CP_ACP, for the guard's lifetime; other code pages go on to the
// stand-ins.
#pragma once

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/linux/syscalls.h"
#include "support/scoped_system_call.h"

namespace tv::test {

class FakeCodePage {
 private:
  static char Nearest(wchar_t c) {
    switch (c) {
      case L'\u0101': return 'a';  // ā
      case L'\u0113': return 'e';  // ē
      case L'\u0151': return 'o';  // ő
      default: return '\0';
    }
  }

  static int WINAPI ToBytes(UINT codePage, DWORD flags, LPCWCH wide, int wideCount, LPSTR bytes, int byteCount,
                            LPCCH defaultChar, LPBOOL usedDefault) {
    if (codePage != CP_ACP) {
      return kDefaultSystemCalls.WideCharToMultiByte(codePage, flags, wide, wideCount, bytes, byteCount, defaultChar,
                                                     usedDefault);
    }
    if (wide == nullptr || wideCount == 0 || (flags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) != 0) {
      kDefaultSystemCalls.SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const size_t count = wideCount < 0 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideCount);
    std::string out;
    bool defaulted = false;
    for (size_t i = 0; i < count; ++i) {
      const wchar_t c = wide[i];
      if (c >= 0 && c < 0x100) {
        out += static_cast<char>(c);
      } else if ((flags & WC_NO_BEST_FIT_CHARS) == 0 && Nearest(c) != '\0') {
        out += Nearest(c);
      } else {
        out += '?';
        defaulted = true;
      }
    }
    if (usedDefault != nullptr) *usedDefault = defaulted ? TRUE : FALSE;
    if (byteCount == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(byteCount)) {
      kDefaultSystemCalls.SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    out.copy(bytes, out.size());
    return static_cast<int>(out.size());
  }

  static int WINAPI ToWide(UINT codePage, DWORD flags, LPCCH bytes, int byteCount, LPWSTR wide, int wideCount) {
    if (codePage != CP_ACP) {
      return kDefaultSystemCalls.MultiByteToWideChar(codePage, flags, bytes, byteCount, wide, wideCount);
    }
    if (bytes == nullptr || byteCount == 0) {
      kDefaultSystemCalls.SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const size_t count = byteCount < 0 ? std::strlen(bytes) + 1 : static_cast<size_t>(byteCount);
    if (wideCount == 0) return static_cast<int>(count);
    if (count > static_cast<size_t>(wideCount)) {
      kDefaultSystemCalls.SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    for (size_t i = 0; i < count; ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
    return static_cast<int>(count);
  }

  ScopedSystemCalls slots_{
      {g_systemCalls.WideCharToMultiByte, &ToBytes},
      {g_systemCalls.MultiByteToWideChar, &ToWide},
  };
};

}  // namespace tv::test

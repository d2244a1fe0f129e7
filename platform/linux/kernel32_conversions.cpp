// Kernel32's conversions without Windows: text between UTF-16 and the code
// pages, and MulDiv's scaling of integers.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"

namespace tv {
namespace standin {
namespace {

// Both code pages are UTF-8 here (see text_codec.h): a Windows whose ANSI
// code page is 65001 behaves the same, down to refusing a default character
// for a conversion into it.
bool IsUtf8CodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if (!IsUtf8CodePage(CodePage) || dwFlags != 0 || lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
      cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t count = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const std::wstring wide = WideFromBytes(lpMultiByteStr, count);
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  if (wide.size() > static_cast<size_t>(cchWideChar)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wmemcpy(lpWideCharStr, wide.data(), wide.size());
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!IsUtf8CodePage(CodePage) || dwFlags != 0 || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
      cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr) || lpDefaultChar != nullptr ||
      lpUsedDefaultChar != nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t count = cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  const std::string bytes = BytesFromWide(lpWideCharStr, count);
  if (cbMultiByte == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(cbMultiByte)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  long long quotient = product / nDenominator;
  long long remainder = product % nDenominator;
  // Rounded to the nearest integer, halves away from zero.
  if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(nDenominator))) {
    quotient += ((product < 0) != (nDenominator < 0)) ? -1 : 1;
  }
  if (quotient > 0x7FFFFFFFLL || quotient < -0x7FFFFFFFLL - 1) return -1;
  return static_cast<int>(quotient);
}

}  // namespace standin
}  // namespace tv

#include "repair/exact_ansi_text.h"

#include <climits>
#include <cwchar>

namespace {

// The conversion into the code page. A UTF-8 code page refuses both the
// flag and the report of a default character, and has no best fit to
// refuse: then the reading back alone decides.
int Convert(const WCHAR* text, int units, char* bytes, int size, bool* usedDefault) {
  BOOL defaulted = FALSE;
  int converted = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, units, bytes, size, nullptr, &defaulted);
  if (converted == 0) {
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_FLAGS && error != ERROR_INVALID_PARAMETER) return 0;
    converted = WideCharToMultiByte(CP_ACP, 0, text, units, bytes, size, nullptr, nullptr);
  }
  *usedDefault = defaulted != FALSE;
  return converted;
}

}  // namespace

bool ToAnsiExactly(const WCHAR* text, size_t length, std::string* bytes) {
  bytes->clear();
  if (length == 0) return true;
  if (length > INT_MAX / 4) return false;
  const int units = static_cast<int>(length);
  bool usedDefault = false;
  const int size = Convert(text, units, nullptr, 0, &usedDefault);
  if (size <= 0 || usedDefault) return false;
  bytes->resize(static_cast<size_t>(size));
  if (Convert(text, units, &(*bytes)[0], size, &usedDefault) != size || usedDefault) return false;

  const int back = MultiByteToWideChar(CP_ACP, 0, bytes->data(), size, nullptr, 0);
  if (back != units) return false;
  std::wstring readBack(static_cast<size_t>(back), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, bytes->data(), size, &readBack[0], back) != back) return false;
  return std::wmemcmp(readBack.data(), text, length) == 0;
}

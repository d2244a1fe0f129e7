#include "repair/registry_value.h"

#include <cstring>

namespace {

// A value that keeps changing between asking its size and reading it.
constexpr int kReadAttempts = 4;

// An absent value is no failure; anything else keeps the registry's word.
RegistryValue& Unreadable(RegistryValue& value, LONG status) {
  if (value.state == RegistryValue::kUnreadable) value.error = static_cast<DWORD>(status);
  return value;
}

}  // namespace

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

size_t RegistryValue::TextLength() const { return state == kRead && IsStringType(type) ? UnitCount() : 0; }

RegistryValue ReadWholeValue(HKEY hKey, const WCHAR* name) {
  RegistryValue value;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    DWORD type = REG_NONE;
    DWORD capacity = 0;
    LONG status = RegQueryValueExW(hKey, name, nullptr, &type, nullptr, &capacity);
    if (status == ERROR_FILE_NOT_FOUND) value.state = RegistryValue::kAbsent;
    if (status != ERROR_SUCCESS) return Unreadable(value, status);
    std::vector<BYTE> data(static_cast<size_t>(capacity) + sizeof(WCHAR), 0);
    DWORD size = capacity;
    status = RegQueryValueExW(hKey, name, nullptr, &type, data.data(), &size);
    if (status == ERROR_SUCCESS && size <= capacity) {
      value.state = RegistryValue::kRead;
      value.type = type;
      value.data.swap(data);
      value.size = size;
      return value;
    }
    if (status == ERROR_FILE_NOT_FOUND) value.state = RegistryValue::kAbsent;
    // ERROR_MORE_DATA: the value grew since its size was asked.
    if (status != ERROR_MORE_DATA) return Unreadable(value, status);
  }
  return Unreadable(value, ERROR_MORE_DATA);
}

bool SameValue(const RegistryValue& a, const RegistryValue& b) {
  if (a.state != b.state) return false;
  if (a.state != RegistryValue::kRead) return true;
  return a.type == b.type && a.size == b.size && std::memcmp(a.data.data(), b.data.data(), a.size) == 0;
}

// A registry value as the repair reads it: whole, through the 16-bit
// functions, whatever its length.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32.h"

struct RegistryValue {
  enum State { kUnreadable, kAbsent, kRead };
  State state = kUnreadable;
  DWORD type = REG_NONE;
  // size bytes of data, then a NUL unit; empty unless read.
  std::vector<BYTE> data;
  DWORD size = 0;
  // Why it could not be read: the registry's error; 0 unless unreadable.
  DWORD error = 0;

  // The data as 16-bit units, a partial last unit left out.
  const WCHAR* Units() const { return reinterpret_cast<const WCHAR*>(data.data()); }
  size_t UnitCount() const { return size / sizeof(WCHAR); }
  // How many of the units a string type holds, its NULs included; none for
  // other types.
  size_t TextLength() const;
};

bool IsStringType(DWORD type);

// Asks the value's size first and then reads it into a block of that size.
RegistryValue ReadWholeValue(HKEY hKey, const WCHAR* name);

bool SameValue(const RegistryValue& a, const RegistryValue& b);

// GetModuleFileNameW as a system with the executable at a path of the test's
// choosing reports it, for the guard's lifetime: the path when it fits, else
// cut short to the buffer's size without a NUL (as Windows 2000 does, and the
// size returned, as every Windows does); nothing when the path is empty.
#pragma once

#include <cwchar>
#include <string>

#include "platform/linux/syscalls.h"
#include "support/current_double.h"
#include "support/scoped_system_call.h"

namespace tv::test {

class FakeModulePath : public CurrentDouble<FakeModulePath> {
 public:
  explicit FakeModulePath(std::wstring initial = std::wstring()) : path(std::move(initial)) {}

  std::wstring path;  // empty: not available
  int calls = 0;

 private:
  static DWORD WINAPI Report(HMODULE module, LPWSTR buffer, DWORD size) {
    FakeModulePath& self = Current();
    ++self.calls;
    if (module != nullptr || self.path.empty()) {
      kDefaultSystemCalls.SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (self.path.size() >= size) {
      std::wmemcpy(buffer, self.path.data(), size);
      kDefaultSystemCalls.SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return size;
    }
    std::wmemcpy(buffer, self.path.c_str(), self.path.size() + 1);
    return static_cast<DWORD>(self.path.size());
  }

  ScopedSystemCall<decltype(SystemCalls::GetModuleFileNameW)> slot_{g_systemCalls.GetModuleFileNameW, &Report};
};

}  // namespace tv::test

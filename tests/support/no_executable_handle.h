// GetModuleHandleW for a test of start-up without the executable's own
// handle: the null name finds nothing, any other name is looked up as ever.
// Take AfxGetResourceHandle() before installing it, as start-up does.
#pragma once

#include "platform/linux/syscalls.h"

namespace tv::test {

inline HMODULE NoExecutableHandle(LPCWSTR name) {
  return name == nullptr ? nullptr : kDefaultSystemCalls.GetModuleHandleW(name);
}

}  // namespace tv::test

// GetVersionExW as a Windows NT of the test's choosing reports it, in place
// of the stand-in (which reports no Windows at all) for the guard's lifetime.
#pragma once

#include "platform/linux/syscalls.h"
#include "support/fresh_state.h"
#include "support/scoped_system_call.h"

namespace tv::test {

struct ReportedVersion {
  DWORD major = 0;
  DWORD minor = 0;
  BYTE productType = 0;
};

inline ReportedVersion g_reportedVersion;

// Answers the extended record only, the one the edition code asks for first.
inline BOOL WINAPI ReportVersion(LPOSVERSIONINFOW info) {
  if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)) return FALSE;
  auto* extended = reinterpret_cast<OSVERSIONINFOEXW*>(info);
  extended->dwPlatformId = VER_PLATFORM_WIN32_NT;
  extended->dwMajorVersion = g_reportedVersion.major;
  extended->dwMinorVersion = g_reportedVersion.minor;
  extended->wProductType = g_reportedVersion.productType;
  return TRUE;
}

class ScopedWindowsVersion : FreshState<g_reportedVersion> {
 public:
  ScopedWindowsVersion(DWORD major = 0, DWORD minor = 0, BYTE productType = 0)
      : FreshState({major, minor, productType}) {}

  void Set(DWORD major, DWORD minor, BYTE productType) { g_reportedVersion = {major, minor, productType}; }

 private:
  ScopedSystemCall<decltype(SystemCalls::GetVersionExW)> guard_{g_systemCalls.GetVersionExW, &ReportVersion};
};

}  // namespace tv::test

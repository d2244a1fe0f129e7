#include "sysinfo/windows_edition.h"

#include <cstring>

#include "platform/proc_address.h"
#include "platform/win32.h"

const int Windows2000Editions[4] = {50017, 50018, 50019, 50028};

namespace {

typedef void(WINAPI* GetNativeSystemInfoFn)(LPSYSTEM_INFO);
typedef BOOL(WINAPI* VerifyVersionInfoWFn)(LPOSVERSIONINFOEXW, DWORD, DWORDLONG);

bool Is64BitArchitecture(WORD architecture) {
  return architecture == PROCESSOR_ARCHITECTURE_IA64 || architecture == PROCESSOR_ARCHITECTURE_ALPHA64 ||
         architecture == PROCESSOR_ARCHITECTURE_AMD64 || architecture == PROCESSOR_ARCHITECTURE_IA32_ON_WIN64;
}

// Clears *info and fills it when the system has GetNativeSystemInfo; without
// it the record stays zero, which reads as 32-bit x86. False when Kernel32
// cannot be had.
bool ReadNativeSystemInfo(SYSTEM_INFO* info) {
  std::memset(info, 0, sizeof *info);
  const HMODULE kernel32 = GetModuleHandleW(L"Kernel32.dll");
  if (kernel32 == nullptr) return false;
  const auto getNativeSystemInfo =
      ProcAddressAs<GetNativeSystemInfoFn>(GetProcAddress(kernel32, "GetNativeSystemInfo"));
  if (getNativeSystemInfo != nullptr) getNativeSystemInfo(info);
  return true;
}

bool IsServerProductType(BYTE productType) {
  return productType == VER_NT_DOMAIN_CONTROLLER || productType == VER_NT_SERVER;
}

int Windows9xEdition(const OSVERSIONINFOEXW& version) {
  if (version.dwMajorVersion != 4) return 0;
  switch (version.dwMinorVersion) {
    case 0: return 50023;
    case 10: return 50024;
    case 90: return 50025;
    default: return 0;
  }
}

int Windows6Edition(const OSVERSIONINFOEXW& version, bool native64, const SYSTEM_INFO& native) {
  const bool workstation = version.wProductType == VER_NT_WORKSTATION;
  switch (version.dwMinorVersion) {
    case 2:
      if (workstation) return native64 ? 50035 : 50034;
      return native64 ? 50037 : 50036;
    case 1:
      if (workstation) return native64 ? 50033 : 50032;
      return native64 ? 50031 : 50030;
    case 0: {
      // Vista and Server 2008 read the record fetched for this very decision.
      const bool record64 = Is64BitArchitecture(native.wProcessorArchitecture);
      if (workstation) return record64 ? 50026 : 50001;
      return record64 ? 50029 : 50002;
    }
    default: return 0;
  }
}

int Windows52Edition(const OSVERSIONINFOEXW& version, WORD architecture) {
  const WORD suite = version.wSuiteMask;
  const bool datacenter = (suite & VER_SUITE_DATACENTER) != 0;
  const bool enterprise = (suite & VER_SUITE_ENTERPRISE) != 0;
  if (IsServerProductType(version.wProductType)) {
    if (architecture == PROCESSOR_ARCHITECTURE_IA64) {
      if (datacenter) return 50003;
      if (enterprise) return 50004;
      // An Itanium Standard server is told apart below, by the R2 marker.
    } else if (architecture == PROCESSOR_ARCHITECTURE_AMD64) {
      if (datacenter) return 50005;
      if (enterprise) return 50006;
      return 50007;
    } else {
      if (datacenter) return 50008;
      if (enterprise) return 50009;
      if ((suite & VER_SUITE_BLADE) != 0) return 50010;
      return 50011;
    }
  }
  if (GetSystemMetrics(SM_SERVERR2) != 0) return 50012;
  if (version.wProductType == VER_NT_WORKSTATION && architecture == PROCESSOR_ARCHITECTURE_AMD64) return 50013;
  return 50014;
}

int Windows5Edition(const OSVERSIONINFOEXW& version, WORD architecture) {
  switch (version.dwMinorVersion) {
    case 2: return Windows52Edition(version, architecture);
    case 1:
      if (version.wProductType == VER_NT_WORKSTATION && architecture == PROCESSOR_ARCHITECTURE_AMD64) return 50013;
      return (version.wSuiteMask & VER_SUITE_PERSONAL) != 0 ? 50015 : 50016;
    case 0:
      if (version.wProductType == VER_NT_WORKSTATION) return 50019;
      if (IsServerProductType(version.wProductType)) {
        if ((version.wSuiteMask & VER_SUITE_DATACENTER) != 0) return 50017;
        if ((version.wSuiteMask & VER_SUITE_ENTERPRISE) != 0) return 50018;
        return 50028;
      }
      return 0;
    default: return 0;
  }
}

int WindowsNtEdition(const OSVERSIONINFOEXW& version, bool native64) {
  SYSTEM_INFO native;
  if (!ReadNativeSystemInfo(&native)) return 0;

  switch (version.dwMajorVersion) {
    case 6: return Windows6Edition(version, native64, native);
    case 5: return Windows5Edition(version, native.wProcessorArchitecture);
    case 4:
      if (version.dwMinorVersion != 0) return 0;
      if (IsServerProductType(version.wProductType)) {
        return (version.wSuiteMask & VER_SUITE_ENTERPRISE) != 0 ? 50021 : 50022;
      }
      return 50020;
    case 3: return version.dwMinorVersion == 51 ? 50027 : 0;
    default: return 0;
  }
}

}  // namespace

bool IsWindows2000Edition(int editionCode) {
  for (int code : Windows2000Editions) {
    if (code == editionCode) return true;
  }
  return false;
}

int GetWindowsEditionCode() {
  OSVERSIONINFOEXW version;
  std::memset(&version, 0, sizeof version);
  // Systems before Windows 2000 know only the plain record; its extended
  // fields then keep the zero of the clearing.
  version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version))) {
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version))) return 0;
  }
  const bool native64 = IsNative64BitSystem();

  switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS: return Windows9xEdition(version);
    case VER_PLATFORM_WIN32_NT: return WindowsNtEdition(version, native64);
    default: return 0;
  }
}

bool IsNative64BitSystem() {
  SYSTEM_INFO native;
  return ReadNativeSystemInfo(&native) && Is64BitArchitecture(native.wProcessorArchitecture);
}

bool IsWindowsXpOrLater(unsigned char* pFlag) {
  if (pFlag == nullptr) return false;
  const HMODULE kernel32 = GetModuleHandleW(L"Kernel32.dll");
  if (kernel32 == nullptr) return false;
  const auto verifyVersionInfo = ProcAddressAs<VerifyVersionInfoWFn>(GetProcAddress(kernel32, "VerifyVersionInfoW"));
  if (verifyVersionInfo == nullptr) return false;

  // 64-bit Windows began with 5.2, so there XP means 5.2.
  const DWORD thresholdMinor = IsNative64BitSystem() ? 2 : 1;
  OSVERSIONINFOEXW threshold;
  std::memset(&threshold, 0, sizeof threshold);
  threshold.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  threshold.dwMajorVersion = 5;
  threshold.dwMinorVersion = thresholdMinor;
  const DWORDLONG conditions = VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL),
                                                   VER_MINORVERSION, VER_GREATER_EQUAL);

  if (verifyVersionInfo(&threshold, VER_MAJORVERSION | VER_MINORVERSION, conditions)) {
    *pFlag = 1;
    return true;
  }
  if (GetLastError() == ERROR_OLD_WIN_VERSION) {
    *pFlag = 0;
    return true;
  }
  return false;
}

// Version and system information without Windows: honest answers only.
#include <unistd.h>

#include <cstring>

#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {
namespace {

WORD HostArchitecture() {
#if defined(__x86_64__)
  return PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__i386__)
  return PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__aarch64__)
  return PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__arm__)
  return PROCESSOR_ARCHITECTURE_ARM;
#else
  return PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
}

bool HasVersionRecordSize(DWORD size) { return size == sizeof(OSVERSIONINFOW) || size == sizeof(OSVERSIONINFOEXW); }

}  // namespace

// There is no Windows version to report. The record's size is checked first,
// as Windows does, so that a caller's mistake still shows as one.
BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (lpVersionInformation == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!HasVersionRecordSize(lpVersionInformation->dwOSVersionInfoSize)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

// Three bits per type, in the order of the type bits, hold its condition.
ULONGLONG VerSetConditionMask(ULONGLONG ConditionMask, DWORD TypeMask, BYTE Condition) {
  if (TypeMask == 0 || Condition == 0) return ConditionMask;
  const ULONGLONG condition = Condition & 0x7u;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if ((TypeMask & (1u << bit)) == 0) continue;
    ConditionMask &= ~(ULONGLONG{0x7} << (bit * 3));
    ConditionMask |= condition << (bit * 3);
  }
  return ConditionMask;
}

// The machine itself is described as it is: its processor architecture, page
// size and processor count.
void GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  if (lpSystemInfo == nullptr) return;
  std::memset(lpSystemInfo, 0, sizeof *lpSystemInfo);
  lpSystemInfo->wProcessorArchitecture = HostArchitecture();
  const long pageSize = sysconf(_SC_PAGESIZE);
  lpSystemInfo->dwPageSize = pageSize > 0 ? static_cast<DWORD>(pageSize) : 4096;
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  lpSystemInfo->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
  lpSystemInfo->dwAllocationGranularity = 65536;
}

// With no Windows version to compare against, no comparison is made; the
// last error says why, and it is never ERROR_OLD_WIN_VERSION.
BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW lpVersionInformation, DWORD dwTypeMask, DWORDLONG dwlConditionMask) {
  if (lpVersionInformation == nullptr || dwTypeMask == 0 || dwlConditionMask == 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

}  // namespace standin
}  // namespace tv

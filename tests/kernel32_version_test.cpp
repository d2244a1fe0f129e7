// Version and system information of the build without Windows.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/linux/syscalls.h"

namespace {

TEST(GetVersionEx, ReportsNoWindowsVersionForEitherRecord) {
  OSVERSIONINFOEXW info;
  std::memset(&info, 0, sizeof info);
  for (DWORD size : {static_cast<DWORD>(sizeof(OSVERSIONINFOEXW)), static_cast<DWORD>(sizeof(OSVERSIONINFOW))}) {
    info.dwOSVersionInfoSize = size;
    EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  }
  info.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(VerifyVersionInfo, MakesNoComparison) {
  OSVERSIONINFOEXW info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = 5;
  info.dwMinorVersion = 1;
  const DWORDLONG conditions = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  EXPECT_FALSE(tv::exports::VerifyVersionInfoW(&info, VER_MAJORVERSION, conditions));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
}

TEST(VerSetConditionMask, KeepsThreeBitsPerTypeInTypeBitOrder) {
  EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_GREATER_EQUAL), 0x3u);
  EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 0x18u);
  EXPECT_EQ(VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), VER_MINORVERSION,
                                VER_GREATER_EQUAL),
            0x1Bu);
  EXPECT_EQ(VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL), ULONGLONG{1} << 21);
  EXPECT_EQ(VerSetConditionMask(0x18u, VER_MAJORVERSION, VER_LESS), 0x20u) << "a new condition replaces the old";
  EXPECT_EQ(VerSetConditionMask(0x1Bu, 0, VER_EQUAL), 0x1Bu);
}

TEST(GetNativeSystemInfo, DescribesThisMachine) {
  SYSTEM_INFO info;
  std::memset(&info, 0xCC, sizeof info);
  tv::exports::GetNativeSystemInfo(&info);
#if defined(__x86_64__)
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#elif defined(__i386__)
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
#endif
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_GT(info.dwPageSize, 0u);
}

}  // namespace

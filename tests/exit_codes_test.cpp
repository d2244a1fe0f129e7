// The exit codes: the system's own where the system has one.
#include "app/exit_codes.h"

#include <sysexits.h>

#include <gtest/gtest.h>

#include "platform/win32.h"

namespace tv {
namespace {

TEST(ExitCodes, AreWindowsOwnWhereWindowsHasOne) {
  EXPECT_EQ(kExitRebootRequired, 3010) << "ERROR_SUCCESS_REBOOT_REQUIRED";
  EXPECT_EQ(kExitBusy, ERROR_INSTALL_ALREADY_RUNNING);
  EXPECT_EQ(UsageErrorExit(ExitCodes::kWindows), ERROR_INVALID_PARAMETER);
}

TEST(ExitCodes, AreSysexitsWhereTheConventionIsTheirs) {
  EXPECT_EQ(UsageErrorExit(ExitCodes::kSysexits), EX_USAGE);
  EXPECT_EQ(kExitNoWindowSystem, EX_UNAVAILABLE);
}

TEST(ExitCodes, OfAUsageErrorFollowThePlatformsConvention) {
  EXPECT_EQ(UsageErrorExit(kWindowsConventions.exitCodes), 87);
  EXPECT_EQ(UsageErrorExit(kLinuxConventions.exitCodes), 64);
}

}  // namespace
}  // namespace tv

// User32's system metrics in the build without Windows.
#include <gtest/gtest.h>

#include "platform/linux/syscalls.h"

namespace {

TEST(GetSystemMetrics, IsNoServer2003R2) { EXPECT_EQ(GetSystemMetrics(SM_SERVERR2), 0); }

}  // namespace

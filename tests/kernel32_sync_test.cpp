// Named mutexes in the build without Windows: one object per name while a
// handle is open, taken and given back by thread, never waited for.
#include <gtest/gtest.h>

#include <thread>

#include "platform/linux/syscalls.h"

namespace tv::test {
namespace {

const wchar_t kName[] = L"Global\\test-mutex";

TEST(Mutex, ANameOpensTheSameMutexWhileAHandleIsOpen) {
  HANDLE first = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second) << "a handle of its own";

  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  std::thread other([second] { EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT); });
  other.join();
  EXPECT_TRUE(ReleaseMutex(first));
  std::thread later([second] {
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(second));
  });
  later.join();

  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_FALSE(CloseHandle(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE fresh = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "gone with its last handle";
  EXPECT_TRUE(CloseHandle(fresh));
}

TEST(Mutex, AnOwnerTakesItAgainAndReleasesAsOften) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kName);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  std::thread held([mutex] { EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_TIMEOUT); });
  held.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST(Mutex, WhatIsNoMutexIsRefused) {
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReleaseMutex(INVALID_HANDLE_VALUE));
  SECURITY_ATTRIBUTES attributes = {};
  EXPECT_EQ(CreateMutexW(&attributes, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace tv::test

// The lock that keeps repairs apart: taken without waiting, abandoned counts
// as taken, anything else as another repair's; always given back whole.
#include "repair/repair_lock.h"

#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_mutex.h"
#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

struct LockCase {
  const char* name;
  FakeMutex::Wait wait;
  DWORD createError;
  bool taken;
};

class RepairLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(RepairLockTest, IsTakenAtOnceOrNotAtAll) {
  const LockCase& c = GetParam();
  FakeMutex mutex;
  mutex.wait = c.wait;
  mutex.createError = c.createError;

  HANDLE lock = TakeRepairLock();

  EXPECT_EQ(lock != nullptr, c.taken);
  EXPECT_THAT(mutex.names, ::testing::ElementsAre(std::wstring(L"Global\\VelmoraDnsRepairTool.Repair")));
  EXPECT_THAT(mutex.timeouts, ::testing::Each(0u));
  EXPECT_EQ(mutex.Held(), c.taken);
  if (lock != nullptr) ReleaseRepairLock(lock);
  EXPECT_FALSE(mutex.Held());
  EXPECT_EQ(mutex.OpenHandles(), 0) << "every handle is closed, whether or not it was taken";
  EXPECT_THAT(mutex.problems, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RepairLockTest,
    ::testing::Values(LockCase{"Free", FakeMutex::Wait::kTaken, 0, true},
                      LockCase{"Abandoned", FakeMutex::Wait::kAbandoned, 0, true},
                      LockCase{"HeldElsewhere", FakeMutex::Wait::kHeldElsewhere, 0, false},
                      LockCase{"WaitFails", FakeMutex::Wait::kFails, 0, false},
                      LockCase{"AccessDenied", FakeMutex::Wait::kTaken, ERROR_ACCESS_DENIED, false},
                      LockCase{"CannotBeMade", FakeMutex::Wait::kTaken, ERROR_NOT_ENOUGH_MEMORY, false}),
    RowName());

}  // namespace
}  // namespace tv::test

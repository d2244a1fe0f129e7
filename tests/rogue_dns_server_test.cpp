#include "detect/rogue_dns_server.h"

#include <gtest/gtest.h>

#include <string>

#include "rogue_address_cases.h"
#include "support/fake_system.h"
#include "support/row_name.h"

namespace {

using tv::test::FakeSystem;
using tv::test::g_fake;

class RogueAddressTest : public ::testing::TestWithParam<tv::cases::RogueAddressCase> {};

// Each address runs once with the flag at 0 and once at 1 beforehand, so a
// flag that is cleared, set or left alone shows as such.
TEST_P(RogueAddressTest, GivesTheResultAndFlagOfTheTable) {
  const tv::cases::RogueAddressCase& c = GetParam();
  for (int prior : {0, 1}) {
    FakeSystem system;
    int found = prior;
    EXPECT_EQ(IsRogueDnsServer(&found, c.text), c.result) << "prior flag " << prior;
    EXPECT_EQ(found, c.found == -1 ? prior : c.found) << "prior flag " << prior;
    EXPECT_EQ(system.OutstandingLoads(), 0);
    EXPECT_EQ(g_fake.startups, g_fake.cleanups);
  }
}

// The flag contract over the whole table: a result of 0 never comes with a
// flag that the test itself set to 1.
TEST(RogueAddressContract, NeverSetsTheFlagWithResultZero) {
  for (const auto& c : tv::cases::kRogueAddressCases) {
    int found = 0;
    if (IsRogueDnsServer(&found, c.text) == 0) {
      EXPECT_EQ(found, 0) << c.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RogueAddressTest, ::testing::ValuesIn(tv::cases::kRogueAddressCases));

enum class Fault {
  kNone,
  kNullAddress,
  kNullFlag,
  kNoSystemDirectory,
  kNoLibrary,
  kNoWsaStartup,
  kNoNtohl,
  kNoInetAddr,
  kNoWsaCleanup,
  kStartupFails,
  kFirstBoundIsNoAddress,
  kLastBoundIsZero,
};

struct FailureRow {
  const char* name;
  Fault fault;
  const char* address;
  int result;
  int found;  // -1: not written
  int loads;
  int startups;
  int cleanups;
};

const FailureRow kFailureRows[] = {
    {"NullAddress", Fault::kNullAddress, nullptr, 0, -1, 0, 0, 0},
    {"NullFlag", Fault::kNullFlag, "85.255.112.36", 0, -1, 0, 0, 0},
    {"EmptyText", Fault::kNone, "", 0, -1, 0, 0, 0},
    {"NoSystemDirectory", Fault::kNoSystemDirectory, "85.255.112.36", 0, -1, 0, 0, 0},
    {"NoLibrary", Fault::kNoLibrary, "85.255.112.36", 0, -1, 0, 0, 0},
    {"NoWsaStartup", Fault::kNoWsaStartup, "85.255.112.36", 0, -1, 1, 0, 0},
    {"NoNtohl", Fault::kNoNtohl, "85.255.112.36", 0, -1, 1, 0, 0},
    {"NoInetAddr", Fault::kNoInetAddr, "85.255.112.36", 0, -1, 1, 0, 0},
    {"NoWsaCleanup", Fault::kNoWsaCleanup, "85.255.112.36", 0, -1, 1, 0, 0},
    {"StartupFails", Fault::kStartupFails, "85.255.112.36", 0, 0, 1, 0, 0},
    {"TestedTextIsNoAddress", Fault::kNone, "abc", 0, 0, 1, 1, 1},
    {"TestedTextIsZero", Fault::kNone, "0.0.0.0", 0, 0, 1, 1, 1},
    {"FirstBoundIsNoAddress", Fault::kFirstBoundIsNoAddress, "8.8.8.8", 0, 0, 1, 1, 1},
    {"LastBoundIsZero", Fault::kLastBoundIsZero, "8.8.8.8", 0, 0, 1, 1, 1},
    {"Rogue", Fault::kNone, "85.255.112.36", 1, 1, 1, 1, 1},
    {"NotRogue", Fault::kNone, "8.8.8.8", 1, 0, 1, 1, 1},
};

void Apply(Fault fault) {
  switch (fault) {
    case Fault::kNoSystemDirectory: g_fake.systemDirectoryFails = true; break;
    case Fault::kNoLibrary: g_fake.failLoadOf = L"Ws2_32.dll"; break;
    case Fault::kNoWsaStartup: g_fake.missingExports = {"WSAStartup"}; break;
    case Fault::kNoNtohl: g_fake.missingExports = {"ntohl"}; break;
    case Fault::kNoInetAddr: g_fake.missingExports = {"inet_addr"}; break;
    case Fault::kNoWsaCleanup: g_fake.missingExports = {"WSACleanup"}; break;
    case Fault::kStartupFails: g_fake.startupError = WSAVERNOTSUPPORTED; break;
    case Fault::kFirstBoundIsNoAddress:
      g_fake.poisonedText = "85.255.112.0";
      g_fake.poisonedValue = INADDR_NONE;
      break;
    case Fault::kLastBoundIsZero:
      g_fake.poisonedText = "64.28.191.255";
      g_fake.poisonedValue = 0;
      break;
    default: break;
  }
}

class RogueFailureTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(RogueFailureTest, LeavesFlagAndResourcesAsTheRowSays) {
  const FailureRow& row = GetParam();
  for (int prior : {0, 1}) {
    FakeSystem system;
    Apply(row.fault);
    int found = prior;
    int* flag = row.fault == Fault::kNullFlag ? nullptr : &found;
    const char* address = row.fault == Fault::kNullAddress ? nullptr : row.address;
    EXPECT_EQ(IsRogueDnsServer(flag, address), row.result);
    EXPECT_EQ(found, row.found == -1 ? prior : row.found);
    EXPECT_EQ(g_fake.loads, row.loads);
    EXPECT_EQ(system.OutstandingLoads(), 0) << "library not released";
    EXPECT_EQ(g_fake.startups, row.startups);
    EXPECT_EQ(g_fake.cleanups, row.cleanups);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RogueFailureTest, ::testing::ValuesIn(kFailureRows),
                         tv::test::RowName());

TEST(RogueLibraryLoad, TakesWinsockFromTheSystemDirectoryOnly) {
  FakeSystem system;
  g_fake.systemDirectory = L"D:\\WINNT\\system32";
  int found = 0;
  EXPECT_EQ(IsRogueDnsServer(&found, "85.255.112.36"), 1);
  ASSERT_EQ(g_fake.loadedPaths.size(), 1u);
  EXPECT_EQ(g_fake.loadedPaths[0], L"D:\\WINNT\\system32\\Ws2_32.dll");
}

}  // namespace

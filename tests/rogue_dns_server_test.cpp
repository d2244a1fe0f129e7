#include "detect/rogue_dns_server.h"

#include <gtest/gtest.h>

#include <string>

#include "rogue_address_cases.h"
#include "support/fake_system.h"
#include "support/row_name.h"

namespace {

using tv::test::PrintTo;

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

INSTANTIATE_TEST_SUITE_P(Table, RogueAddressTest, ::testing::ValuesIn(tv::cases::kRogueAddressCases),
                         tv::test::RowName());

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
    {.name = "NullAddress",
     .fault = Fault::kNullAddress,
     .address = nullptr,
     .result = 0,
     .found = -1,
     .loads = 0,
     .startups = 0,
     .cleanups = 0},
    {.name = "NullFlag",
     .fault = Fault::kNullFlag,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 0,
     .startups = 0,
     .cleanups = 0},
    {.name = "EmptyText",
     .fault = Fault::kNone,
     .address = "",
     .result = 0,
     .found = -1,
     .loads = 0,
     .startups = 0,
     .cleanups = 0},
    {.name = "NoSystemDirectory",
     .fault = Fault::kNoSystemDirectory,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 0,
     .startups = 0,
     .cleanups = 0},
    {.name = "NoLibrary",
     .fault = Fault::kNoLibrary,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 0,
     .startups = 0,
     .cleanups = 0},
    {.name = "NoWsaStartup",
     .fault = Fault::kNoWsaStartup,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 1,
     .startups = 0,
     .cleanups = 0},
    {.name = "NoNtohl",
     .fault = Fault::kNoNtohl,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 1,
     .startups = 0,
     .cleanups = 0},
    {.name = "NoInetAddr",
     .fault = Fault::kNoInetAddr,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 1,
     .startups = 0,
     .cleanups = 0},
    {.name = "NoWsaCleanup",
     .fault = Fault::kNoWsaCleanup,
     .address = "85.255.112.36",
     .result = 0,
     .found = -1,
     .loads = 1,
     .startups = 0,
     .cleanups = 0},
    {.name = "StartupFails",
     .fault = Fault::kStartupFails,
     .address = "85.255.112.36",
     .result = 0,
     .found = 0,
     .loads = 1,
     .startups = 0,
     .cleanups = 0},
    {.name = "TestedTextIsNoAddress",
     .fault = Fault::kNone,
     .address = "abc",
     .result = 0,
     .found = 0,
     .loads = 1,
     .startups = 1,
     .cleanups = 1},
    {.name = "TestedTextIsZero",
     .fault = Fault::kNone,
     .address = "0.0.0.0",
     .result = 0,
     .found = 0,
     .loads = 1,
     .startups = 1,
     .cleanups = 1},
    {.name = "FirstBoundIsNoAddress",
     .fault = Fault::kFirstBoundIsNoAddress,
     .address = "8.8.8.8",
     .result = 0,
     .found = 0,
     .loads = 1,
     .startups = 1,
     .cleanups = 1},
    {.name = "LastBoundIsZero",
     .fault = Fault::kLastBoundIsZero,
     .address = "8.8.8.8",
     .result = 0,
     .found = 0,
     .loads = 1,
     .startups = 1,
     .cleanups = 1},
    {.name = "Rogue",
     .fault = Fault::kNone,
     .address = "85.255.112.36",
     .result = 1,
     .found = 1,
     .loads = 1,
     .startups = 1,
     .cleanups = 1},
    {.name = "NotRogue",
     .fault = Fault::kNone,
     .address = "8.8.8.8",
     .result = 1,
     .found = 0,
     .loads = 1,
     .startups = 1,
     .cleanups = 1},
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

INSTANTIATE_TEST_SUITE_P(Rows, RogueFailureTest, ::testing::ValuesIn(kFailureRows), tv::test::RowName());

TEST(RogueLibraryLoad, TakesWinsockFromTheSystemDirectoryOnly) {
  FakeSystem system;
  g_fake.systemDirectory = L"D:\\WINNT\\system32";
  int found = 0;
  EXPECT_EQ(IsRogueDnsServer(&found, "85.255.112.36"), 1);
  ASSERT_EQ(g_fake.loadedPaths.size(), 1u);
  EXPECT_EQ(g_fake.loadedPaths[0], L"D:\\WINNT\\system32\\Ws2_32.dll");
}

}  // namespace

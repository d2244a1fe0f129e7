/*
 * Checks CheckSystemDnsServers, which writes into an int flag whether any configured resolver is
 * rogue and returns 1 when the scan completes. Each table sets ScanFixture's globals before the
 * call: g_params fixes the server list and how GetNetworkParams answers, and counts its calls.
 * g_fake injects load failures, missing exports and a broken system directory, and records loads
 * and tested addresses. The tests then compare the result, the flag and the addresses tested in
 * order, and check that no library load or registry key was left open. Adapter rows add a
 * FakeRegistry of interface settings, and the last tests read resolvers from a file.
 */
#include "detect/system_dns_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_registry.h"
#include "platform/linux/resolver_config.h"
#include "support/fake_system.h"
#include "support/network_params_double.h"
#include "support/resolver_file.h"
#include "support/row_name.h"

// The allocation-failure row asks for a block of nearly 4 GiB; under ASan
// such a request fails instead of being granted lazily.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=1024"; }

namespace tv::test {
namespace {

using tv::test::PrintTo;

// tested lists every address that reaches the address test, in order. Empty entries never appear
// in it.
struct OrderRow {
  const char* name;
  std::vector<std::string> servers;
  int found;
  std::vector<std::string> tested;  // in the order they reach the address test
};

const OrderRow kOrderRows[] = {
    {"RogueSecond", {"8.8.8.8", "85.255.112.36"}, 1, {"8.8.8.8", "85.255.112.36"}},
    {"RogueFirst", {"85.255.112.36", "8.8.8.8"}, 1, {"85.255.112.36"}},
    {"NoneRogue", {"8.8.8.8", "8.8.4.4"}, 0, {"8.8.8.8", "8.8.4.4"}},
    {"EmptyFirstEntryAlone", {""}, 0, {}},
    {"NoAddressThenRogue", {"abc", "67.210.3.4"}, 1, {"abc", "67.210.3.4"}},
    {"StopsAtTheFirstRogue",
     {"8.8.8.8", "0.0.0.0", "64.28.176.1", "85.255.112.36"},
     1,
     {"8.8.8.8", "0.0.0.0", "64.28.176.1"}},
    {"EmptyEntryThenRogue", {"", "213.109.70.1"}, 1, {"213.109.70.1"}},
};

class ScanOrderTest : public ScanFixture, public ::testing::WithParamInterface<OrderRow> {};

TEST_P(ScanOrderTest, TestsServersInOrderUntilTheFirstRogue) {
  const OrderRow& row = GetParam();
  // Each row runs twice, with the flag first 0 and then 1, so the call must write the verdict both
  // ways rather than only set it. The fake state and the call count are reset because both passes
  // share one fixture.
  for (int prior : {0, 1}) {
    g_fake = FakeSystemState();
    g_params.calls = 0;
    g_params.servers = row.servers;
    int affected = prior;
    EXPECT_EQ(CheckSystemDnsServers(&affected), 1);
    EXPECT_EQ(affected, row.found) << "prior flag " << prior;
    EXPECT_EQ(g_fake.testedAddresses, row.tested);
    // There are two GetNetworkParams calls per scan: one to learn the block's size and one to fill
    // it.
    EXPECT_EQ(g_params.calls, 2);
    EXPECT_EQ(system_.OutstandingLoads(), 0);
    EXPECT_EQ(g_fake.startups, g_fake.cleanups);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanOrderTest, ::testing::ValuesIn(kOrderRows), RowName());

// One injected failure per row, applied by the switch in the test below. kNullFlag passes no flag
// at all.
enum class Fault { kNone, kNullFlag, kNoSystemDirectory, kNoLibrary, kNoFunction, kNoWinsock };

struct FailureRow {
  const char* name;
  Fault fault;
  Params params;
  int result;
  int found;  // -1: not written
  int loads;  // of both libraries together
  // How many times GetNetworkParams is reached; this is 0 when the scan stops before it.
  int paramsCalls;
};

// The rows trace how far the scan gets. With no flag or no system directory nothing is loaded, and
// a missing export costs one load but no call. Each GetNetworkParams failure costs one load and
// both calls. Every row except NullFlag clears the flag, whether the scan succeeds or not.
const FailureRow kFailureRows[] = {
    {.name = "NullFlag",
     .fault = Fault::kNullFlag,
     .params = Params::kList,
     .result = 0,
     .found = -1,
     .loads = 0,
     .paramsCalls = 0},
    {.name = "NoSystemDirectory",
     .fault = Fault::kNoSystemDirectory,
     .params = Params::kList,
     .result = 0,
     .found = 0,
     .loads = 0,
     .paramsCalls = 0},
    {.name = "NoLibrary",
     .fault = Fault::kNoLibrary,
     .params = Params::kList,
     .result = 0,
     .found = 0,
     .loads = 0,
     .paramsCalls = 0},
    {.name = "NoFunction",
     .fault = Fault::kNoFunction,
     .params = Params::kList,
     .result = 0,
     .found = 0,
     .loads = 1,
     .paramsCalls = 0},
    {.name = "AlwaysFails",
     .fault = Fault::kNone,
     .params = Params::kAlwaysFails,
     .result = 0,
     .found = 0,
     .loads = 1,
     .paramsCalls = 2},
    {.name = "SucceedsWithoutBlock",
     .fault = Fault::kNone,
     .params = Params::kSucceedsWithoutBlock,
     .result = 0,
     .found = 0,
     .loads = 1,
     .paramsCalls = 2},
    {.name = "SecondCallFails",
     .fault = Fault::kNone,
     .params = Params::kSecondCallFails,
     .result = 0,
     .found = 0,
     .loads = 1,
     .paramsCalls = 2},
    {.name = "BlockSmallerThanRecord",
     .fault = Fault::kNone,
     .params = Params::kBlockSmallerThanRecord,
     .result = 0,
     .found = 0,
     .loads = 1,
     .paramsCalls = 2},
    // Every address test fails, none stops the walk: one load of IP Helper.
    {.name = "NoWinsock",
     .fault = Fault::kNoWinsock,
     .params = Params::kList,
     .result = 1,
     .found = 0,
     .loads = 1,
     .paramsCalls = 2},
};

class ScanFailureTest : public ScanFixture, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ScanFailureTest, LeavesFlagAndResourcesAsTheRowSays) {
  const FailureRow& row = GetParam();
  g_params.mode = row.params;
  g_params.servers = {"85.255.112.36", "8.8.8.8"};
  switch (row.fault) {
    case Fault::kNoSystemDirectory: g_fake.systemDirectoryFails = true; break;
    case Fault::kNoLibrary: g_fake.failLoadOf = L"Iphlpapi.dll"; break;
    case Fault::kNoFunction: g_fake.missingExports = {"GetNetworkParams"}; break;
    case Fault::kNoWinsock: g_fake.failLoadOf = L"Ws2_32.dll"; break;
    default: break;
  }
  // The flag starts at 1, so a cleared flag (0) and an untouched one (row found -1, still 1) can
  // be told apart.
  int affected = 1;
  EXPECT_EQ(CheckSystemDnsServers(row.fault == Fault::kNullFlag ? nullptr : &affected), row.result);
  EXPECT_EQ(affected, row.found == -1 ? 1 : row.found);
  // Loads of both libraries count together. OutstandingLoads must still be 0, so each load was
  // released on every failure path.
  EXPECT_EQ(g_fake.loads, row.loads);
  EXPECT_EQ(system_.OutstandingLoads(), 0) << "library not released";
  EXPECT_EQ(g_params.calls, row.paramsCalls);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanFailureTest, ::testing::ValuesIn(kFailureRows), RowName());

TEST_F(ScanFixture, ABlockThatCannotBeAllocatedEndsTheScan) {
#ifndef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "only a sanitizer build refuses the allocation reliably";
#endif
  // On the first call, kHugeBlock asks for a block of nearly 4 GiB. The sanitizer options above
  // refuse it, so the scan ends with 0, the flag cleared and no second call.
  g_params.mode = Params::kHugeBlock;
  int affected = 1;
  EXPECT_EQ(CheckSystemDnsServers(&affected), 0);
  EXPECT_EQ(affected, 0);
  EXPECT_EQ(g_params.calls, 1) << "no second call without the block";
  EXPECT_EQ(system_.OutstandingLoads(), 0);
}

TEST_F(ScanFixture, TakesIpHelperFromTheSystemDirectoryOnly) {
  // A directory other than the default shows that the path is built from the directory the system
  // reports. IP Helper is loaded first, then Winsock, both by full path.
  g_fake.systemDirectory = L"D:\\WINNT\\system32";
  g_params.servers = {"8.8.8.8"};
  int affected = 0;
  EXPECT_EQ(CheckSystemDnsServers(&affected), 1);
  ASSERT_EQ(g_fake.loadedPaths.size(), 2u);
  EXPECT_EQ(g_fake.loadedPaths[0], L"D:\\WINNT\\system32\\Iphlpapi.dll");
  EXPECT_EQ(g_fake.loadedPaths[1], L"D:\\WINNT\\system32\\Ws2_32.dll");
}

// The dialog's verdict covers every adapter, as the scripted check's does: a
// setting that could not be read gives neither verdict, and no dialog.
struct AdapterRow {
  const char* name;
  std::vector<FakeInterface> interfaces;
  int result;
  int found;
};

// An adapter whose settings query fails with ERROR_ACCESS_DENIED, so its nameserver is never read.
FakeInterface UnreadableAdapter() {
  FakeInterface item{.name = "{b}", .nameServer = Sz("10.0.0.2")};
  item.queryResult = ERROR_ACCESS_DENIED;
  return item;
}

const AdapterRow kAdapterRows[] = {
    {"RogueOnADisconnectedAdapter", {{.name = "{a}", .nameServer = Sz("10.0.0.1,85.255.112.36")}}, 1, 1},
    {"RogueFromDhcpBehindNoStaticSetting",
     {{.name = "{a}", .nameServer = std::nullopt, .dhcpNameServer = Sz("64.28.176.1")}},
     1,
     1},
    {"RogueFromDhcpOverriddenByAStaticSetting",
     {{.name = "{a}", .nameServer = Sz("10.0.0.1"), .dhcpNameServer = Sz("64.28.176.1")}},
     1,
     0},
    {"AnAdapterSettingUnreadable", {{.name = "{a}", .nameServer = Sz("10.0.0.1")}, UnreadableAdapter()}, 0, 0},
    {"UnreadableButRogueElsewhere", {UnreadableAdapter(), {.name = "{c}", .nameServer = Sz("85.255.112.36")}}, 1, 1},
};

class ScanOfAdapters : public ScanFixture, public ::testing::WithParamInterface<AdapterRow> {
 protected:
  FakeRegistry registry_;
};

TEST_P(ScanOfAdapters, GivesTheVerdictOfEveryAdapter) {
  const AdapterRow& row = GetParam();
  // Neither of these servers is rogue, so any verdict of 1 comes from the registry rows.
  g_params.servers = {"8.8.8.8", "8.8.4.4"};
  registry_.interfaces = row.interfaces;
  int affected = 1;
  EXPECT_EQ(CheckSystemDnsServers(&affected), row.result);
  EXPECT_EQ(affected, row.found);
  // Every registry key that was opened must be closed again, on failure too.
  EXPECT_EQ(registry_.OpenKeys(), 0);
  EXPECT_EQ(system_.OutstandingLoads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanOfAdapters, ::testing::ValuesIn(kAdapterRows), RowName());

// The whole road through our own stand-ins, from a resolver file.
class ScanOfResolverFile : public ::testing::Test {
 protected:
  void Write(const char* text) { file_.Write(text); }
  ScopedResolverFile file_;
};

TEST_F(ScanOfResolverFile, FindsTheRogueServerOfTheFile) {
  // The file holds a comment line and two nameservers. The second is rogue, so the scan succeeds
  // and sets the flag.
  Write("# written by hand\nnameserver 8.8.8.8\nnameserver 85.255.112.36\n");
  int affected = 0;
  EXPECT_EQ(CheckSystemDnsServers(&affected), 1);
  EXPECT_EQ(affected, 1);
}

TEST_F(ScanOfResolverFile, ClearsTheFlagWhenNoServerIsRogue) {
  // An IPv6 nameserver sits beside an IPv4 one. Neither is rogue, so the flag that starts at 1 is
  // cleared and the scan still succeeds.
  Write("nameserver 8.8.8.8\nnameserver 2001:4860:4860::8888\n");
  int affected = 1;
  EXPECT_EQ(CheckSystemDnsServers(&affected), 1);
  EXPECT_EQ(affected, 0);
}

TEST_F(ScanOfResolverFile, FailsWhenTheFileCannotBeRead) {
  // All three configuration paths point nowhere, so no server list can be read: the scan returns 0
  // and still clears the flag.
  tv::SetResolverConfigPaths("/nonexistent/tolvane-resolv.conf", "/nonexistent/tolvane-upstream.conf",
                             "/nonexistent/tolvane-upstream.conf");
  int affected = 1;
  EXPECT_EQ(CheckSystemDnsServers(&affected), 0);
  EXPECT_EQ(affected, 0);
}

}  // namespace
}  // namespace tv::test

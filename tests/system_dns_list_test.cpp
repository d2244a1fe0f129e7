// The list of every configured resolver with its verdict, for reports.
#include "detect/system_dns_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/network_params_double.h"
#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

// Holds only the address and the rogue verdict, with equality, so EXPECT_EQ can compare whole
// lists and, through operator<< below, print each entry on a mismatch.
struct Listed {
  std::string address;
  bool rogue;
  bool operator==(const Listed& other) const { return address == other.address && rogue == other.rogue; }
};

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  return out << listed.address << (listed.rogue ? " (rogue)" : "");
}

// Reduces each ConfiguredDnsServer to its address and rogue verdict, keeping the order of the
// list.
std::vector<Listed> Read(const std::vector<ConfiguredDnsServer>& servers) {
  std::vector<Listed> listed;
  for (const ConfiguredDnsServer& server : servers) listed.push_back({server.address, server.rogue});
  return listed;
}

struct ListRow {
  const char* name;
  std::vector<std::string> servers;
  std::vector<Listed> listed;
};

// The rows trace the walk. A single empty entry gives an empty list, and an empty entry in the
// middle is dropped while those after it are still listed. Text that is no address, such as "abc",
// is listed as read and not rogue.
const ListRow kListRows[] = {
    // Unlike the dialog's scan, the walk goes past the first rogue one.
    {"EveryOneInOrder",
     {"85.255.112.36", "8.8.8.8", "64.28.176.1"},
     {{"85.255.112.36", true}, {"8.8.8.8", false}, {"64.28.176.1", true}}},
    {"NoneRogue", {"8.8.8.8", "8.8.4.4"}, {{"8.8.8.8", false}, {"8.8.4.4", false}}},
    {"NoResolverAtAll", {""}, {}},
    {"EmptyEntryLeftOut", {"8.8.8.8", "", "77.67.83.1"}, {{"8.8.8.8", false}, {"77.67.83.1", true}}},
    {"NoAddressKeptAsRead", {"abc", "93.188.160.1"}, {{"abc", false}, {"93.188.160.1", true}}},
    {"FullWidthText", {"255.255.255.255"}, {{"255.255.255.255", false}}},
};

class ListRows : public ScanFixture, public ::testing::WithParamInterface<ListRow> {};

// The two-argument call walks every resolver, as the first row shows. The list starts with a "left
// over" entry and must come back equal to the row, so the call replaces its contents rather than
// appending. A result of 1 is success, no library may stay loaded, and startups must match
// cleanups.
TEST_P(ListRows, ListEveryResolverWithItsVerdict) {
  g_params.servers = GetParam().servers;
  std::vector<ConfiguredDnsServer> servers = {{"left over", true}};
  EXPECT_EQ(ListSystemDnsServers(&servers), 1);
  EXPECT_EQ(Read(servers), GetParam().listed);
  EXPECT_EQ(system_.OutstandingLoads(), 0);
  EXPECT_EQ(g_fake.startups, g_fake.cleanups);
}

INSTANTIATE_TEST_SUITE_P(Rows, ListRows, ::testing::ValuesIn(kListRows), RowName());

// Designated initializers must follow declaration order, which is why rows name noFunction and
// error after listed. error stays 0 for rows whose result is 1.
struct FailureRow {
  const char* name;
  Params params;
  bool noLibrary = false;
  bool noWinsock = false;
  int result;
  std::vector<Listed> listed;
  bool noFunction = false;
  DWORD error = 0;  // with result 0: why
};

// Every row with result 0 also leaves the list empty, dropping the left-over entry, and names its
// cause through error. Only the Winsock row succeeds.
const FailureRow kFailureRows[] = {
    {.name = "NoLibrary",
     .params = Params::kList,
     .noLibrary = true,
     .result = 0,
     .listed = {},
     .error = ERROR_MOD_NOT_FOUND},
    {.name = "NoFunction",
     .params = Params::kList,
     .result = 0,
     .listed = {},
     .noFunction = true,
     .error = ERROR_PROC_NOT_FOUND},
    {.name = "AlwaysFails", .params = Params::kAlwaysFails, .result = 0, .listed = {}, .error = ERROR_NO_DATA},
    {.name = "SecondCallFails",
     .params = Params::kSecondCallFails,
     .result = 0,
     .listed = {},
     .error = ERROR_INVALID_PARAMETER},
    {.name = "SucceedsWithoutBlock",
     .params = Params::kSucceedsWithoutBlock,
     .result = 0,
     .listed = {},
     .error = ERROR_INVALID_DATA},
    {.name = "BlockSmallerThanRecord",
     .params = Params::kBlockSmallerThanRecord,
     .result = 0,
     .listed = {},
     .error = ERROR_INVALID_DATA},
    // No address test can run: the list is there, with no verdict of rogue.
    {.name = "NoWinsock",
     .params = Params::kList,
     .noWinsock = true,
     .result = 1,
     .listed = {{"85.255.112.36", false}, {"8.8.8.8", false}}},
};

class FailureRows : public ScanFixture, public ::testing::WithParamInterface<FailureRow> {};

// The extent is spelled out only to reach the third argument, the error out-parameter. It starts
// at 0, so an unwritten one compares as 0.
TEST_P(FailureRows, LeaveTheListEmptyWhenItCannotBeRead) {
  const FailureRow& row = GetParam();
  g_params.mode = row.params;
  g_params.servers = {"85.255.112.36", "8.8.8.8"};
  if (row.noLibrary) g_fake.failLoadOf = L"Iphlpapi.dll";
  if (row.noWinsock) g_fake.failLoadOf = L"Ws2_32.dll";
  if (row.noFunction) g_fake.missingExports = {"GetNetworkParams"};
  std::vector<ConfiguredDnsServer> servers = {{"left over", true}};
  DWORD error = 0;
  EXPECT_EQ(ListSystemDnsServers(&servers, CheckExtent::kEveryResolver, &error), row.result);
  EXPECT_EQ(error, row.error);
  EXPECT_EQ(Read(servers), row.listed);
  EXPECT_EQ(system_.OutstandingLoads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureRows, ::testing::ValuesIn(kFailureRows), RowName());

// All a verdict needs: the list ends with the first rogue resolver, and
// those after it are not tested.
TEST_F(ScanFixture, ListsUntilTheFirstRogueWhenAsked) {
  g_params.servers = {"8.8.8.8", "85.255.112.36", "64.28.176.1"};
  std::vector<ConfiguredDnsServer> servers;
  EXPECT_EQ(ListSystemDnsServers(&servers, CheckExtent::kUntilFirstRogue), 1);
  EXPECT_EQ(Read(servers), (std::vector<Listed>{{"8.8.8.8", false}, {"85.255.112.36", true}}));
  EXPECT_EQ(g_fake.testedAddresses, (std::vector<std::string>{"8.8.8.8", "85.255.112.36"}));
}

// A null list pointer gives 0. No fixture is set up, since only the result is checked.
TEST(ListSystemDnsServers, NeedsAList) { EXPECT_EQ(ListSystemDnsServers(nullptr), 0); }

}  // namespace
}  // namespace tv::test

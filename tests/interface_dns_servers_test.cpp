// Every interface's servers in effect, read from the in-memory registry.
#include "detect/interface_dns_servers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_registry.h"
#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

const char kRogue[] = "85.255.112.36";

FakeInterface Static(const char* name, std::optional<std::wstring> nameServer, DWORD type = REG_SZ) {
  FakeInterface item{.name = name, .nameServer = std::move(nameServer)};
  item.nameServerType = type;
  return item;
}

FakeInterface WithDhcp(FakeInterface item, std::wstring dhcp, DWORD type = REG_SZ) {
  item.dhcpNameServer = std::move(dhcp);
  item.dhcpNameServerType = type;
  return item;
}

FakeInterface WithDhcp(FakeInterface item, const char* dhcp) { return WithDhcp(std::move(item), Sz(dhcp)); }

struct ReadRow {
  const char* name;
  std::vector<FakeInterface> interfaces;
  std::vector<std::string> addresses;
  bool everyValueRead = true;
  LONG openInterfacesResult = ERROR_SUCCESS;
  DWORD enumFailIndex = 0xFFFFFFFF;
  LONG error = ERROR_SUCCESS;  // the first failure's
};

FakeInterface Failing(FakeInterface item, LONG open, LONG query, LONG dhcpQuery) {
  item.openResult = open;
  item.queryResult = query;
  item.dhcpQueryResult = dhcpQuery;
  return item;
}

const ReadRow kReadRows[] = {
    {.name = "StaticSettingsInOrder",
     .interfaces = {Static("{a}", Sz("10.0.0.1,85.255.112.36")), Static("{b}", Sz("192.168.1.1 10.0.0.2"))},
     .addresses = {"10.0.0.1", "85.255.112.36", "192.168.1.1", "10.0.0.2"}},
    {.name = "StaticMultiString",
     .interfaces = {Static("{a}", MultiSz({"10.0.0.1", kRogue}), REG_MULTI_SZ)},
     .addresses = {"10.0.0.1", kRogue}},
    {.name = "StaticExpandString", .interfaces = {Static("{a}", Sz(kRogue), REG_EXPAND_SZ)}, .addresses = {kRogue}},
    // A DHCP server that a static setting overrides is not in effect.
    {.name = "DhcpBehindAStaticSetting",
     .interfaces = {WithDhcp(Static("{a}", Sz("192.168.1.1")), kRogue)},
     .addresses = {"192.168.1.1"}},
    {.name = "DhcpBehindAnEmptySetting",
     .interfaces = {WithDhcp(Static("{a}", Sz("")), Sz(std::string("10.0.0.1 ") + kRogue))},
     .addresses = {"10.0.0.1", kRogue}},
    {.name = "DhcpWithoutAStaticSetting",
     .interfaces = {WithDhcp(Static("{a}", std::nullopt), Sz(kRogue))},
     .addresses = {kRogue}},
    {.name = "DhcpMultiString",
     .interfaces = {WithDhcp(Static("{a}", std::nullopt), MultiSz({"10.0.0.1", kRogue}), REG_MULTI_SZ)},
     .addresses = {"10.0.0.1", kRogue}},
    {.name = "NoSettingAtAll", .interfaces = {Static("{a}", std::nullopt)}, .addresses = {}},
    // As the repair reads them: only an absent or empty string lets DHCP's
    // servers apply; blanks, or a value of another type, name no server.
    {.name = "BlanksOverrideDhcp", .interfaces = {WithDhcp(Static("{a}", Sz(" ")), Sz(kRogue))}, .addresses = {}},
    {.name = "AnotherTypeOverridesDhcp",
     .interfaces = {WithDhcp(Static("{a}", std::wstring(2, L'\0'), REG_DWORD), Sz(kRogue))},
     .addresses = {}},
    {.name = "DhcpOfAnotherType",
     .interfaces = {WithDhcp(Static("{a}", std::nullopt), Sz(kRogue), REG_BINARY)},
     .addresses = {}},
    // What cannot be read is unknown, and the rest is still read.
    {.name = "StaticUnreadable",
     .interfaces = {WithDhcp(Failing(Static("{a}", Sz("")), ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS), kRogue),
                    Static("{b}", Sz("10.0.0.2"))},
     .addresses = {"10.0.0.2"},
     .everyValueRead = false,
     .error = ERROR_ACCESS_DENIED},
    {.name = "DhcpUnreadableBehindAnEmptySetting",
     .interfaces = {Failing(Static("{a}", Sz("")), ERROR_SUCCESS, ERROR_SUCCESS, ERROR_INVALID_HANDLE),
                    Static("{b}", Sz("10.0.0.2"))},
     .addresses = {"10.0.0.2"},
     .everyValueRead = false,
     .error = ERROR_INVALID_HANDLE},
    // The first failure is the one told.
    {.name = "TwoUnreadable",
     .interfaces = {Failing(Static("{a}", Sz("")), ERROR_SUCCESS, ERROR_SUCCESS, ERROR_INVALID_HANDLE),
                    Failing(Static("{b}", Sz("")), ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS)},
     .addresses = {},
     .everyValueRead = false,
     .error = ERROR_INVALID_HANDLE},
    {.name = "DhcpUnreadableBehindAStaticSetting",
     .interfaces = {Failing(Static("{a}", Sz("10.0.0.1")), ERROR_SUCCESS, ERROR_SUCCESS, ERROR_ACCESS_DENIED)},
     .addresses = {"10.0.0.1"}},
    {.name = "InterfaceThatCannotBeOpened",
     .interfaces = {Failing(Static("{a}", Sz(kRogue)), ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_SUCCESS),
                    Static("{b}", Sz("10.0.0.2"))},
     .addresses = {"10.0.0.2"},
     .everyValueRead = false,
     .error = ERROR_ACCESS_DENIED},
    // Removed since the enumeration named it: no setting any more.
    {.name = "InterfaceGoneSinceListed",
     .interfaces = {Failing(Static("{a}", Sz(kRogue)), ERROR_FILE_NOT_FOUND, ERROR_SUCCESS, ERROR_SUCCESS),
                    Static("{b}", Sz("10.0.0.2"))},
     .addresses = {"10.0.0.2"}},
    {.name = "EnumerationFails",
     .interfaces = {Static("{a}", Sz("10.0.0.1")), Static("{b}", Sz(kRogue))},
     .addresses = {"10.0.0.1"},
     .everyValueRead = false,
     .enumFailIndex = 1,
     .error = ERROR_INVALID_HANDLE},
    {.name = "InterfacesKeyCannotBeOpened",
     .interfaces = {Static("{a}", Sz(kRogue))},
     .addresses = {},
     .everyValueRead = false,
     .openInterfacesResult = ERROR_ACCESS_DENIED,
     .error = ERROR_ACCESS_DENIED},
    {.name = "NoInterfacesKey",
     .interfaces = {Static("{a}", Sz(kRogue))},
     .addresses = {},
     .openInterfacesResult = ERROR_FILE_NOT_FOUND},
};

class ReadRows : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ReadRows, GiveTheServersInEffect) {
  const ReadRow& row = GetParam();
  FakeRegistry registry;
  registry.interfaces = row.interfaces;
  registry.openInterfacesResult = row.openInterfacesResult;
  registry.enumFailIndex = row.enumFailIndex;
  registry.enumFailCode = ERROR_INVALID_HANDLE;
  const InterfaceDnsServers servers = ReadInterfaceDnsServers();
  EXPECT_EQ(servers.addresses, row.addresses);
  EXPECT_EQ(servers.everyValueRead, row.everyValueRead);
  EXPECT_EQ(servers.error, row.error);
  EXPECT_EQ(registry.OpenKeys(), 0) << "every key opened is closed";
  EXPECT_EQ(registry.problems, std::vector<std::string>{});
  EXPECT_TRUE(registry.writes.empty()) << "the check only reads";
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadRows, ::testing::ValuesIn(kReadRows), RowName());

// A value that grows between the question of its size and its reading is
// read again, whole.
TEST(ReadInterfaceDnsServers, ReadsAGrowingValueWhole) {
  FakeRegistry registry;
  registry.interfaces = {Static("{a}", Sz("10.0.0.1"))};
  int reads = 0;
  registry.beforeQuery = [&](FakeInterface& item, const std::string&, bool probe) {
    if (!probe && reads++ == 0) item.nameServer = Sz(std::string("10.0.0.1,") + kRogue);
  };
  const InterfaceDnsServers servers = ReadInterfaceDnsServers();
  EXPECT_EQ(servers.addresses, (std::vector<std::string>{"10.0.0.1", kRogue}));
  EXPECT_TRUE(servers.everyValueRead);
}

TEST(ReadInterfaceDnsServers, AValueThatNeverStopsGrowingIsUnread) {
  FakeRegistry registry;
  registry.interfaces = {Static("{a}", Sz("10.0.0.1"))};
  registry.beforeQuery = [](FakeInterface& item, const std::string&, bool probe) {
    if (!probe) item.nameServer = L"10.0.0.9," + *item.nameServer;
  };
  const InterfaceDnsServers servers = ReadInterfaceDnsServers();
  EXPECT_EQ(servers.addresses, std::vector<std::string>{});
  EXPECT_FALSE(servers.everyValueRead);
  EXPECT_EQ(registry.OpenKeys(), 0);
}

// The build without Windows has no Interfaces key: nothing to add, and
// nothing unread, so its verdict stays that of the resolvers in use.
TEST(ReadInterfaceDnsServers, TheProductsOwnRegistryHasNoInterface) {
  const InterfaceDnsServers servers = ReadInterfaceDnsServers();
  EXPECT_EQ(servers.addresses, std::vector<std::string>{});
  EXPECT_TRUE(servers.everyValueRead);
}

}  // namespace
}  // namespace tv::test

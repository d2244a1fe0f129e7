// The verdict on the resolvers in use and every interface's, against IP
// Helper's scripted answer and the in-memory registry.
#include "detect/resolver_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fakes/fake_registry.h"
#include "support/network_params_double.h"
#include "support/row_name.h"

// Beside the enum, where gtest looks for its printer.
static void PrintTo(ResolverVerdict verdict, std::ostream* out) {
  switch (verdict) {
    case ResolverVerdict::kClean: *out << "clean"; return;
    case ResolverVerdict::kAffected: *out << "affected"; return;
    case ResolverVerdict::kUndecided: *out << "undecided"; return;
    case ResolverVerdict::kUnreadable: *out << "unreadable"; return;
  }
}

namespace tv::test {
namespace {

using tv::test::PrintTo;

const char kRogue[] = "85.255.112.36";

FakeInterface Adapter(const char* name, std::optional<std::wstring> nameServer,
                      std::optional<std::wstring> dhcp = std::nullopt) {
  return FakeInterface{.name = name, .nameServer = std::move(nameServer), .dhcpNameServer = std::move(dhcp)};
}

FakeInterface Unreadable(FakeInterface item) {
  item.queryResult = ERROR_ACCESS_DENIED;
  return item;
}

struct VerdictRow {
  const char* name;
  std::vector<std::string> live;
  std::vector<FakeInterface> interfaces;
  ResolverVerdict verdict;
  std::vector<std::string> rogue;  // as the whole walk finds them
  Params params = Params::kList;
  DWORD error = 0;  // why, with a verdict of neither clean nor affected
};

const VerdictRow kVerdictRows[] = {
    // Not connected now, so not in use; set to a rogue resolver all the same.
    {.name = "RogueStaticOnADisconnectedAdapter",
     .live = {"8.8.8.8"},
     .interfaces = {Adapter("{a}", Sz("8.8.8.8")), Adapter("{b}", Sz(std::string("10.0.0.1,") + kRogue))},
     .verdict = ResolverVerdict::kAffected,
     .rogue = {kRogue}},
    {.name = "RogueDhcpBehindACleanStaticSetting",
     .live = {"8.8.8.8"},
     .interfaces = {Adapter("{a}", Sz("192.168.1.1"), Sz(kRogue))},
     .verdict = ResolverVerdict::kClean,
     .rogue = {}},
    {.name = "RogueDhcpBehindAnEmptyStaticSetting",
     .live = {"8.8.8.8"},
     .interfaces = {Adapter("{a}", Sz(""), Sz(kRogue))},
     .verdict = ResolverVerdict::kAffected,
     .rogue = {kRogue}},
    {.name = "RogueDhcpWithoutAStaticSetting",
     .live = {"8.8.8.8"},
     .interfaces = {Adapter("{a}", std::nullopt, Sz(kRogue))},
     .verdict = ResolverVerdict::kAffected,
     .rogue = {kRogue}},
    {.name = "UnreadableInterfaceValueAlone",
     .live = {"8.8.8.8"},
     .interfaces = {Adapter("{a}", Sz("10.0.0.1")), Unreadable(Adapter("{b}", Sz(kRogue)))},
     .verdict = ResolverVerdict::kUndecided,
     .rogue = {},
     .error = ERROR_ACCESS_DENIED},
    {.name = "UnreadableInterfaceValueAndARogueOneElsewhere",
     .live = {"8.8.8.8"},
     .interfaces = {Unreadable(Adapter("{a}", Sz("10.0.0.1"))), Adapter("{b}", Sz("64.28.176.1"))},
     .verdict = ResolverVerdict::kAffected,
     .rogue = {"64.28.176.1"}},
    {.name = "UnreadableInterfaceValueAndARogueOneInUse",
     .live = {kRogue},
     .interfaces = {Unreadable(Adapter("{a}", Sz("10.0.0.1")))},
     .verdict = ResolverVerdict::kAffected,
     .rogue = {kRogue}},
    {.name = "LiveListUnreadable",
     .live = {"8.8.8.8"},
     .interfaces = {Adapter("{a}", Sz(kRogue))},
     .verdict = ResolverVerdict::kUnreadable,
     .rogue = {},
     .params = Params::kAlwaysFails,
     .error = ERROR_NO_DATA},
    {.name = "EveryAdapterClean",
     .live = {"8.8.8.8", "8.8.4.4"},
     .interfaces = {Adapter("{a}", Sz("192.168.1.1,8.8.8.8")), Adapter("{b}", Sz(""), Sz("10.0.0.1 10.0.0.2")),
                    Adapter("{c}", Sz("10.0.0.3"), Sz(kRogue)), Adapter("{d}", std::nullopt)},
     .verdict = ResolverVerdict::kClean,
     .rogue = {}},
    {.name = "NoAdapterAndNoResolverInUse",
     .live = {""},
     .interfaces = {},
     .verdict = ResolverVerdict::kClean,
     .rogue = {}},
    // In use first, then interface by interface; each address once.
    {.name = "RogueOnesInTheOrderFoundAndOnce",
     .live = {kRogue, "8.8.8.8", "64.28.176.1"},
     .interfaces = {Adapter("{a}", Sz("64.28.176.1,67.210.0.1")),
                    Adapter("{b}", Sz(""), Sz(std::string("10.0.0.1 ") + kRogue + " 93.188.160.1")),
                    Adapter("{c}", Sz("67.210.0.1,77.67.83.1"))},
     .verdict = ResolverVerdict::kAffected,
     .rogue = {kRogue, "64.28.176.1", "67.210.0.1", "93.188.160.1", "77.67.83.1"}},
};

class VerdictRows : public ScanFixture, public ::testing::WithParamInterface<VerdictRow> {
 protected:
  FakeRegistry registry_;
};

TEST_P(VerdictRows, CoverEveryAdapter) {
  const VerdictRow& row = GetParam();
  g_params.mode = row.params;
  g_params.servers = row.live;
  registry_.interfaces = row.interfaces;

  const ResolverCheck whole = CheckResolvers(CheckExtent::kEveryResolver);
  EXPECT_EQ(whole.verdict, row.verdict);
  EXPECT_EQ(whole.rogue, row.rogue);
  EXPECT_EQ(whole.error, row.error);
  std::vector<std::string> live;
  for (const std::string& address : row.live) {
    if (row.params == Params::kList && !address.empty()) live.push_back(address);
  }
  EXPECT_EQ(whole.live, live) << "the resolvers in use, and only they";

  // The dialog's walk, which may stop early, comes to the same verdict.
  const ResolverCheck dialogs = CheckResolvers(CheckExtent::kUntilFirstRogue);
  EXPECT_EQ(dialogs.verdict, row.verdict);
  EXPECT_EQ(dialogs.rogue.size(), row.rogue.empty() ? 0u : 1u);

  EXPECT_EQ(registry_.OpenKeys(), 0);
  EXPECT_EQ(registry_.problems, std::vector<std::string>{});
  EXPECT_TRUE(registry_.writes.empty());
  EXPECT_EQ(system_.OutstandingLoads(), 0);
  EXPECT_EQ(g_fake.startups, g_fake.cleanups);
}

INSTANTIATE_TEST_SUITE_P(Rows, VerdictRows, ::testing::ValuesIn(kVerdictRows), RowName());

class ResolverCheckTest : public ScanFixture {
 protected:
  FakeRegistry registry_;
};

TEST_F(ResolverCheckTest, UnreadableResolversInUseLeaveTheInterfacesUnread) {
  g_params.mode = Params::kSecondCallFails;
  registry_.interfaces = {Adapter("{a}", Sz(kRogue))};
  EXPECT_EQ(CheckResolvers(CheckExtent::kEveryResolver).verdict, ResolverVerdict::kUnreadable);
  EXPECT_EQ(registry_.opens, 0);
}

// Until the first rogue address: one in use ends the walk before the
// registry; one on an interface ends it there.
TEST_F(ResolverCheckTest, TheDialogsWalkStopsAtTheFirstRogueAddress) {
  g_params.servers = {"8.8.8.8", kRogue, "8.8.4.4"};
  registry_.interfaces = {Adapter("{a}", Sz("64.28.176.1"))};
  EXPECT_EQ(CheckResolvers(CheckExtent::kUntilFirstRogue).rogue, std::vector<std::string>{kRogue});
  EXPECT_EQ(g_fake.testedAddresses, (std::vector<std::string>{"8.8.8.8", kRogue}));
  EXPECT_EQ(registry_.opens, 0);

  g_fake.testedAddresses.clear();
  g_params.servers = {"8.8.8.8"};
  registry_.interfaces = {Adapter("{a}", Sz("10.0.0.1,64.28.176.1,10.0.0.2")), Adapter("{b}", Sz(kRogue))};
  EXPECT_EQ(CheckResolvers(CheckExtent::kUntilFirstRogue).rogue, std::vector<std::string>{"64.28.176.1"});
  EXPECT_EQ(g_fake.testedAddresses, (std::vector<std::string>{"8.8.8.8", "10.0.0.1", "64.28.176.1"}));
}

// An address already found rogue is not tested again.
TEST_F(ResolverCheckTest, TestsARogueAddressOnce) {
  g_params.servers = {kRogue};
  registry_.interfaces = {Adapter("{a}", Sz(kRogue)), Adapter("{b}", Sz(std::string(kRogue) + ",10.0.0.1"))};
  EXPECT_EQ(CheckResolvers(CheckExtent::kEveryResolver).rogue, std::vector<std::string>{kRogue});
  EXPECT_EQ(g_fake.testedAddresses, (std::vector<std::string>{kRogue, "10.0.0.1"}));
}

}  // namespace
}  // namespace tv::test

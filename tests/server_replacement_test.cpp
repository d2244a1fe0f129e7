// What replaces an interface's rogue setting, for each choice: the servers
// of a setting screened as the rogue test splits them, and the replacement
// made of them.
#include "repair/server_replacement.h"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

struct ScreenRow {
  const char* name;
  std::wstring setting;
  bool rogue;
  bool usable;
  const wchar_t* kept;
};

const ScreenRow kScreenRows[] = {
    {"Nothing", L"", false, false, L""},
    {"Ordinary", L"10.0.0.1,10.0.0.2", false, true, L"10.0.0.1,10.0.0.2"},
    {"RogueLeftOut", L"10.0.0.1,85.255.112.36,10.0.0.2", true, true, L"10.0.0.1,10.0.0.2"},
    {"SplitOnBlanksAndCommas", L" 85.255.112.36 10.0.0.1,\t64.28.176.1 ,,10.0.0.2 ", true, true, L"10.0.0.1,10.0.0.2"},
    {"EveryStringOfAMultiString",
     std::wstring(L"10.0.0.1\0"
                  L"85.255.112.36\0\0",
                  25),
     true, true, L"10.0.0.1"},
    {"OnlyRogue", L"85.255.112.36,64.28.176.1", true, false, L""},
    // What the rogue test cannot judge is no resolver, and no rogue one.
    {"NoAddressKeptAsWritten", L"dns,85.255.112.36,0.0.0.0,\x0101", true, false, L"dns,0.0.0.0,\x0101"},
    {"NoAddressBesideAResolver", L"dns,10.0.0.1", false, true, L"dns,10.0.0.1"},
};

class ScreenRows : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenRows, LeaveOutTheRogueServersAlone) {
  const ScreenRow& row = GetParam();
  const ScreenedServers screened = ScreenServers(row.setting.data(), row.setting.size());
  EXPECT_EQ(screened.rogue, row.rogue);
  EXPECT_EQ(screened.usable, row.usable);
  EXPECT_EQ(screened.kept, row.kept);
}

INSTANTIATE_TEST_SUITE_P(Settings, ScreenRows, ::testing::ValuesIn(kScreenRows), RowName());

struct ReplacementRow {
  const char* name;
  DnsChoice choice;
  std::wstring nameServer;
  std::optional<std::wstring> dhcpNameServer;  // none: absent or unreadable
  bool usable;
  bool toDhcp;
  const wchar_t* servers;
};

const ReplacementRow kReplacementRows[] = {
    {"Default", DnsChoice(), L"85.255.112.36,10.0.0.1", std::nullopt, true, false, L"8.8.8.8,8.8.4.4"},
    {"DefaultForADhcpRogue", DnsChoice(), L"", L"85.255.112.36", true, false, L"8.8.8.8,8.8.4.4"},
    {"List",
     {DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1"},
     L"85.255.112.36",
     std::nullopt,
     true,
     false,
     L"9.9.9.9,1.1.1.1"},
    {"Keep",
     {DnsChoiceKind::kKeep, L""},
     L"10.0.0.1 85.255.112.36,10.0.0.2",
     L"10.0.0.9",
     true,
     false,
     L"10.0.0.1,10.0.0.2"},
    {"KeepWithNothingLeft", {DnsChoiceKind::kKeep, L""}, L"85.255.112.36", L"10.0.0.9", false, false, L""},
    // Never a server the static setting did not name.
    {"KeepNeverTakesDhcpsServers", {DnsChoiceKind::kKeep, L""}, L"", L"85.255.112.36 10.0.0.9", false, false, L""},
    {"Dhcp", {DnsChoiceKind::kDhcp, L""}, L"85.255.112.36", L"10.0.0.9 10.0.0.8", true, true, L"10.0.0.9,10.0.0.8"},
    {"DhcpWithoutDhcpServers", {DnsChoiceKind::kDhcp, L""}, L"85.255.112.36", std::nullopt, false, true, L""},
    {"DhcpWithNoDhcpServer", {DnsChoiceKind::kDhcp, L""}, L"85.255.112.36", L"", false, true, L""},
    {"DhcpWithRogueDhcpServers",
     {DnsChoiceKind::kDhcp, L""},
     L"85.255.112.36",
     L"10.0.0.9,85.255.112.37",
     false,
     true,
     L"10.0.0.9"},
};

class ReplacementRows : public ::testing::TestWithParam<ReplacementRow> {};

TEST_P(ReplacementRows, GiveWhatTheChoiceMakesOfTheSettings) {
  const ReplacementRow& row = GetParam();
  const ScreenedServers own = ScreenServers(row.nameServer.data(), row.nameServer.size());
  ScreenedServers dhcp;
  if (row.dhcpNameServer) dhcp = ScreenServers(row.dhcpNameServer->data(), row.dhcpNameServer->size());

  const ServerReplacement replacement = ReplacementFor(&row.choice, own, row.dhcpNameServer ? &dhcp : nullptr);

  EXPECT_EQ(replacement.usable, row.usable);
  EXPECT_EQ(replacement.toDhcp, row.toDhcp);
  EXPECT_EQ(replacement.servers, row.servers);
}

INSTANTIATE_TEST_SUITE_P(Choices, ReplacementRows, ::testing::ValuesIn(kReplacementRows), RowName());

TEST(ReplacementFor, NoChoiceIsTheDefault) {
  const std::wstring setting = L"85.255.112.36 10.0.0.1";
  const ScreenedServers own = ScreenServers(setting.data(), setting.size());
  const ServerReplacement replacement = ReplacementFor(nullptr, own, nullptr);
  EXPECT_TRUE(replacement.usable);
  EXPECT_FALSE(replacement.toDhcp);
  EXPECT_EQ(replacement.servers, L"8.8.8.8,8.8.4.4");
}

}  // namespace
}  // namespace tv::test

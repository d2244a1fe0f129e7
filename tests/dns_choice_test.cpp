// The choice of what replaces a rogue setting: the check of a server list,
// and the choice's name in a log.
#include "repair/dns_choice.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

struct ListRow {
  const char* name;
  const wchar_t* text;
  DnsListFault fault;
  const wchar_t* culprit = L"";  // with a fault: the address at fault
};

const ListRow kListRows[] = {
    {.name = "One", .text = L"10.0.0.1", .fault = DnsListFault::kNone},
    {.name = "Eight",
     .text = L"1.1.1.1,1.0.0.1,9.9.9.9,0.0.0.1,10.0.0.1,10.0.0.2,192.168.0.1,255.255.255.254",
     .fault = DnsListFault::kNone},
    {.name = "Zeros", .text = L"10.0.0.0,0.10.0.1", .fault = DnsListFault::kNone},
    {.name = "Nine",
     .text = L"1.1.1.1,1.0.0.1,9.9.9.9,0.0.0.1,10.0.0.1,10.0.0.2,192.168.0.1,10.0.0.3,10.0.0.4",
     .fault = DnsListFault::kTooMany,
     .culprit = L"10.0.0.4"},
    {.name = "Nothing", .text = L"", .fault = DnsListFault::kNotAnAddress, .culprit = L""},
    {.name = "LeadingZero",
     .text = L"10.0.0.1,10.00.0.1",
     .fault = DnsListFault::kNotAnAddress,
     .culprit = L"10.00.0.1"},
    {.name = "FourDigits", .text = L"10.0.0.0001", .fault = DnsListFault::kNotAnAddress, .culprit = L"10.0.0.0001"},
    {.name = "Above255", .text = L"300.0.0.1", .fault = DnsListFault::kNotAnAddress, .culprit = L"300.0.0.1"},
    {.name = "TrailingDot", .text = L"10.0.0.1.", .fault = DnsListFault::kNotAnAddress, .culprit = L"10.0.0.1."},
    {.name = "EmptyPart", .text = L"10..0.1", .fault = DnsListFault::kNotAnAddress, .culprit = L"10..0.1"},
    {.name = "Sign", .text = L"+10.0.0.1", .fault = DnsListFault::kNotAnAddress, .culprit = L"+10.0.0.1"},
    {.name = "Blank", .text = L"10.0.0.1 ", .fault = DnsListFault::kNotAnAddress, .culprit = L"10.0.0.1 "},
    // A digit of another script is no digit here, and no character stands in for it.
    {.name = "FullwidthDigit",
     .text = L"1\xFF10.0.0.1",
     .fault = DnsListFault::kNotAnAddress,
     .culprit = L"1\xFF10.0.0.1"},
    {.name = "TooLong",
     .text = L"10.0.0.1000000000",
     .fault = DnsListFault::kNotAnAddress,
     .culprit = L"10.0.0.1000000000"},
    {.name = "NoResolverAtZero", .text = L"0.0.0.0", .fault = DnsListFault::kNoResolver, .culprit = L"0.0.0.0"},
    {.name = "NoResolverAtBroadcast",
     .text = L"255.255.255.255",
     .fault = DnsListFault::kNoResolver,
     .culprit = L"255.255.255.255"},
    {.name = "RogueFirst", .text = L"85.255.112.0,10.0.0.1", .fault = DnsListFault::kRogue, .culprit = L"85.255.112.0"},
    {.name = "RogueLast",
     .text = L"10.0.0.1,213.109.79.255",
     .fault = DnsListFault::kRogue,
     .culprit = L"213.109.79.255"},
};

class ListRows : public ::testing::TestWithParam<ListRow> {};

TEST_P(ListRows, AcceptOnlyDottedQuadsOfResolversNotRogue) {
  const ListRow& row = GetParam();
  const std::wstring text = row.text;
  size_t start = 99;
  size_t length = 99;

  EXPECT_EQ(CheckDnsServerList(text, &start, &length), row.fault);

  if (row.fault != DnsListFault::kNone) {
    ASSERT_LE(start, text.size());
    EXPECT_EQ(text.substr(start, length), row.culprit);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRows, ::testing::ValuesIn(kListRows), RowName());

TEST(DnsChoiceName, IsTheKeywordOrTheList) {
  EXPECT_EQ(DnsChoiceName(DnsChoice()), "default");
  EXPECT_EQ(DnsChoiceName({DnsChoiceKind::kKeep, L""}), "keep");
  EXPECT_EQ(DnsChoiceName({DnsChoiceKind::kDhcp, L""}), "dhcp");
  EXPECT_EQ(DnsChoiceName({DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1"}), "9.9.9.9,1.1.1.1");
}

}  // namespace
}  // namespace tv::test

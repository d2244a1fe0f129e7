// The addresses of a resolver setting, as the check and the repair split it.
#include "detect/name_server_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

const std::string kNul(1, '\0');

struct SplitRow {
  const char* name;
  std::string text;  // with any NULs inside it
  std::vector<std::string> addresses;
};

const SplitRow kSplitRows[] = {
    {"Commas", "10.0.0.1,85.255.112.36", {"10.0.0.1", "85.255.112.36"}},
    {"Blanks", "10.0.0.1 85.255.112.36", {"10.0.0.1", "85.255.112.36"}},
    {"CommaAndBlanks", " 10.0.0.1 , 85.255.112.36 ", {"10.0.0.1", "85.255.112.36"}},
    {"EveryWhiteSpace",
     "1.1.1.1\t2.2.2.2\r\n3.3.3.3\v4.4.4.4\f5.5.5.5",
     {"1.1.1.1", "2.2.2.2", "3.3.3.3", "4.4.4.4", "5.5.5.5"}},
    {"StringsOfAMultiString", "10.0.0.1" + kNul + "85.255.112.36" + kNul + kNul, {"10.0.0.1", "85.255.112.36"}},
    {"TextAfterANul", "10.0.0.1" + kNul + "85.255.112.36", {"10.0.0.1", "85.255.112.36"}},
    {"EmptyItemsLeftOut", ",,10.0.0.1,,", {"10.0.0.1"}},
    {"Nothing", "", {}},
    {"OnlySeparators", " ," + kNul + "\t", {}},
    // Not a separator: kept in the address, which then tests as none.
    {"Semicolon", "10.0.0.1;85.255.112.36", {"10.0.0.1;85.255.112.36"}},
    {"NotAnAddressKept", "dns.example", {"dns.example"}},
};

class SplitRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitRows, GiveEachAddressInOrder) {
  const SplitRow& row = GetParam();
  EXPECT_EQ(SplitNameServers(row.text.data(), row.text.size()), row.addresses);
  const std::wstring wide(row.text.begin(), row.text.end());
  EXPECT_EQ(SplitNameServers(wide.data(), wide.size()), row.addresses) << "16-bit text";
  // One character at a time, as a caller that keeps the pieces splits them.
  std::vector<std::string> pieces(1);
  for (wchar_t c : wide) {
    if (!SeparatesNameServers(c)) {
      pieces.back() += NarrowNameServerText(c);
    } else if (!pieces.back().empty()) {
      pieces.emplace_back();
    }
  }
  if (pieces.back().empty()) pieces.pop_back();
  EXPECT_EQ(pieces, row.addresses) << "one character at a time";
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitRows, ::testing::ValuesIn(kSplitRows), RowName());

TEST(SplitNameServers, EndsAtTheLengthWithoutANul) {
  const char text[] = "10.0.0.1,85.255.112.36";
  EXPECT_EQ(SplitNameServers(text, 11), (std::vector<std::string>{"10.0.0.1", "85"}));
  EXPECT_EQ(SplitNameServers(static_cast<const char*>(nullptr), 4), std::vector<std::string>{});
}

// A character outside ASCII never becomes one that makes an address: not
// the digit a fullwidth digit looks like, nor the byte its low half holds.
TEST(SplitNameServers, WritesACharacterOutsideAsciiAsAQuestionMark) {
  const wchar_t fullwidthEight = 0xFF18, lowHalfASix = 0x0136, noBreakSpace = 0x00A0;
  const std::wstring text =
      fullwidthEight + std::wstring(L"5.255.112.36,85.255.112.3") + lowHalfASix + L"," + noBreakSpace + L"10.0.0.1";
  EXPECT_EQ(SplitNameServers(text.data(), text.size()),
            (std::vector<std::string>{"?5.255.112.36", "85.255.112.3?", "?10.0.0.1"}));
  std::string narrowed;
  for (wchar_t c : text) narrowed += NarrowNameServerText(c);
  EXPECT_EQ(narrowed, "?5.255.112.36,85.255.112.3?,?10.0.0.1") << "one character at a time";
}

}  // namespace
}  // namespace tv::test

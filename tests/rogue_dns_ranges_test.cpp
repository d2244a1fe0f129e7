#include "detect/rogue_dns_ranges.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RogueDnsRanges, HoldsTheSixRangesInOrder) {
  const char* const expected[kRogueDnsRangeCount][2] = {
      {"85.255.112.0", "85.255.127.255"}, {"67.210.0.0", "67.210.15.255"},    {"93.188.160.0", "93.188.167.255"},
      {"77.67.83.0", "77.67.83.255"},     {"213.109.64.0", "213.109.79.255"}, {"64.28.176.0", "64.28.191.255"},
  };
  for (int i = 0; i < kRogueDnsRangeCount; ++i) {
    EXPECT_STREQ(RogueDnsRanges[i].firstAddress, expected[i][0]) << "row " << i + 1;
    EXPECT_STREQ(RogueDnsRanges[i].lastAddress, expected[i][1]) << "row " << i + 1;
  }
}

// Fixed fields of 20 characters, NUL-terminated and NUL-padded.
TEST(RogueDnsRanges, PadsEveryBoundWithNulsToTwentyCharacters) {
  static_assert(sizeof RogueDnsRange::firstAddress == 20 && sizeof RogueDnsRange::lastAddress == 20);
  for (const RogueDnsRange& range : RogueDnsRanges) {
    for (const char* field : {range.firstAddress, range.lastAddress}) {
      const size_t length = strnlen(field, 20);
      ASSERT_LT(length, 20u);
      for (size_t i = length; i < 20; ++i) EXPECT_EQ(field[i], '\0') << field;
    }
  }
}

}  // namespace

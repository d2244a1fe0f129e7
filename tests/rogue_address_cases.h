// Addresses and the verdict of IsRogueDnsServer on them. The same table runs
// against our Winsock stand-in on Linux and the real Winsock under Wine.
#pragma once

namespace tv::cases {

struct RogueAddressCase {
  const char* name;
  const char* text;
  int result;  // what IsRogueDnsServer returns
  int found;   // the flag afterwards; -1: left as the caller set it
};

constexpr RogueAddressCase kRogueAddressCases[] = {
    // Every row's bounds, and the addresses just outside them.
    {"First_85_255_112_0", "85.255.112.0", 1, 1},
    {"Last_85_255_127_255", "85.255.127.255", 1, 1},
    {"Below_85_255_111_255", "85.255.111.255", 1, 0},
    {"Above_85_255_128_0", "85.255.128.0", 1, 0},
    {"First_67_210_0_0", "67.210.0.0", 1, 1},
    {"Last_67_210_15_255", "67.210.15.255", 1, 1},
    {"Below_67_209_255_255", "67.209.255.255", 1, 0},
    {"Above_67_210_16_0", "67.210.16.0", 1, 0},
    {"First_93_188_160_0", "93.188.160.0", 1, 1},
    {"Last_93_188_167_255", "93.188.167.255", 1, 1},
    {"Below_93_188_159_255", "93.188.159.255", 1, 0},
    {"Above_93_188_168_0", "93.188.168.0", 1, 0},
    {"First_77_67_83_0", "77.67.83.0", 1, 1},
    {"Last_77_67_83_255", "77.67.83.255", 1, 1},
    {"Below_77_67_82_255", "77.67.82.255", 1, 0},
    {"Above_77_67_84_0", "77.67.84.0", 1, 0},
    {"First_213_109_64_0", "213.109.64.0", 1, 1},
    {"Last_213_109_79_255", "213.109.79.255", 1, 1},
    {"Below_213_109_63_255", "213.109.63.255", 1, 0},
    {"Above_213_109_80_0", "213.109.80.0", 1, 0},
    {"First_64_28_176_0", "64.28.176.0", 1, 1},
    {"Last_64_28_191_255", "64.28.191.255", 1, 1},
    {"Below_64_28_175_255", "64.28.175.255", 1, 0},
    {"Above_64_28_192_0", "64.28.192.0", 1, 0},
    // Inside a range, also above 128.0.0.0 where a signed compare would fail.
    {"Inside_85_255_112_36", "85.255.112.36", 1, 1},
    {"Inside_67_210_3_4", "67.210.3.4", 1, 1},
    {"Inside_213_109_70_1", "213.109.70.1", 1, 1},
    {"Ordinary_8_8_8_8", "8.8.8.8", 1, 0},
    {"Ordinary_8_8_4_4", "8.8.4.4", 1, 0},
    {"Loopback", "127.0.0.1", 1, 0},
    {"OnePartOrdinary", "1", 1, 0},
    // Every form inet_addr accepts is tested by the address it yields.
    {"ThreePartsRogue", "85.255.28672", 1, 1},
    {"TwoPartsRogue", "85.16740388", 1, 1},
    {"OnePartRogue", "1442803748", 1, 1},
    {"HexadecimalRogue", "0x55.0xff.0x70.0x24", 1, 1},
    {"OctalRogue", "0125.0377.0160.044", 1, 1},
    {"RogueWithTrailingBlank", "85.255.112.36 ", 1, 1},
    {"RogueThenOrdinary", "85.255.112.36 8.8.8.8", 1, 1},
    {"OrdinaryThenRogue", "8.8.8.8 85.255.112.36", 1, 0},
    // Texts inet_addr rejects, and the two values that are no resolver.
    {"AllZero", "0.0.0.0", 0, 0},
    {"Zero", "0", 0, 0},
    {"Blank", " ", 0, 0},
    {"Broadcast", "255.255.255.255", 0, 0},
    {"Letters", "abc", 0, 0},
    {"LeadingBlank", " 85.255.112.36", 0, 0},
    {"CommaList", "85.255.112.36,8.8.8.8", 0, 0},
    {"PartOver255", "85.255.112.256", 0, 0},
    {"FiveParts", "85.255.112.36.1", 0, 0},
    {"Ipv6Loopback", "::1", 0, 0},
    // An empty text is no call to the test at all.
    {"Empty", "", 0, -1},
};

}  // namespace tv::cases

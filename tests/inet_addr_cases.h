// Texts and what Windows' inet_addr makes of them, in host byte order. The
// same table checks our stand-in on Linux and the real Winsock under Wine.
#pragma once

#include <cstdio>
#include <string>

namespace tv::cases {

// inet_addr's answer for a text that is no address; 255.255.255.255 yields it too.
constexpr unsigned int kRejected = 0xFFFFFFFFu;

struct InetAddrCase {
  const char* name;
  const char* text;
  unsigned int expected;
};

constexpr InetAddrCase kInetAddrCases[] = {
    // One to four parts; the last part fills the remaining bytes.
    {"FourParts", "1.2.3.4", 0x01020304u},
    {"ThreeParts", "1.2.3", 0x01020003u},
    {"TwoParts", "1.2", 0x01000002u},
    {"OnePart", "1", 0x00000001u},
    {"OnePartLarge", "203569230", 0x0C22384Eu},
    {"ThreePartsLastFillsTwoBytes", "85.255.28672", 0x55FF7000u},
    {"TwoPartsLastFillsThreeBytes", "85.16740352", 0x55FF7000u},
    {"OnePartFillsFourBytes", "1442803712", 0x55FF7000u},
    {"ThreePartsLastAtMost", "1.2.65535", 0x0102FFFFu},
    {"TwoPartsLastAtMost", "1.16777215", 0x01FFFFFFu},
    {"AllZero", "0.0.0.0", 0x00000000u},
    {"Zero", "0", 0x00000000u},
    {"Broadcast", "255.255.255.255", 0xFFFFFFFFu},
    {"OnePartAtMost", "4294967295", 0xFFFFFFFFu},
    // Octal after a leading 0, hexadecimal after 0x or 0X, mixed freely.
    {"Hexadecimal", "0x55.0xff.0x70.0x0", 0x55FF7000u},
    {"HexadecimalUpperCase", "0X55.0XFF.0X70.0", 0x55FF7000u},
    {"Octal", "0125.0377.0160.0", 0x55FF7000u},
    {"HexadecimalMixedCase", "1.2.3.0xaA", 0x010203AAu},
    {"OctalLastPart", "1.2.3.010", 0x01020308u},
    {"OctalZeroZero", "1.2.3.00", 0x01020300u},
    {"LeadingZeros", "01.02.03.04", 0x01020304u},
    {"ManyLeadingZeros", "00000000001.2.3.4", 0x01020304u},
    {"HexadecimalOnePart", "0x00010203", 0x00010203u},
    {"HexadecimalShort", "0x2134", 0x00002134u},
    {"OctalOnePart", "017700000001", 0x7F000001u},
    {"OctalSmall", "0777", 0x000001FFu},
    {"HexadecimalAtMost", "0xffffffff", 0xFFFFFFFFu},
    // White space ends the address; whatever follows it is ignored.
    {"TrailingBlank", "3.4.5.6 ", 0x03040506u},
    {"TwoBlanksThenMore", "3.4.5.6  7", 0x03040506u},
    {"HexadecimalTrailingBlank", "0xa1a2b3b4 ", 0xA1A2B3B4u},
    {"BlanksBetweenParts", "1 2 3 4", 0x00000001u},
    {"BlankBeforeLastPart", "1.2.3 .4", 0x01020003u},
    {"TrailingTab", "1.2.3\t", 0x01020003u},
    {"TrailingLineFeed", "1.2.3\n", 0x01020003u},
    {"TrailingCarriageReturn", "1.2.3\r", 0x01020003u},
    {"BlankThenHighBytes", "1.2.3 \xfe\xff", 0x01020003u},
    {"SecondAddressIgnored", "85.255.112.36 8.8.8.8", 0x55FF7024u},
    // A single space is documented to give 0.
    {"SingleBlank", " ", 0x00000000u},
    // No address.
    {"Empty", "", kRejected},
    {"TwoBlanks", "  ", kRejected},
    {"Tab", "\t", kRejected},
    {"LeadingBlankZero", " 0", kRejected},
    {"LeadingBlank", " 3.4.5.6", kRejected},
    {"LeadingTab", "\t3.4.5.6", kRejected},
    {"Dot", ".", kRejected},
    {"LeadingDot", ".1.2.3", kRejected},
    {"TrailingDotOnePart", "1.", kRejected},
    {"TrailingDot", "1.2.3.", kRejected},
    {"EmptyPart", "1..2", kRejected},
    {"BlankAfterDot", "3. 4.5.6", kRejected},
    {"BlankAfterLastDot", "1.2.3. 4", kRejected},
    {"FiveParts", "3.4.5.6.7", kRejected},
    {"FivePartsBlankAfterDot", "3.4.5.6. 7", kRejected},
    {"LastPartOver255", "127.127.127.256", kRejected},
    {"FirstPartOver255", "256.1.1.1", kRejected},
    {"SecondPartOver255", "1.256.1.1", kRejected},
    {"ThreePartsLastTooLarge", "1.2.65536", kRejected},
    {"TwoPartsLastTooLarge", "1.16777216", kRejected},
    {"OnePartOver32Bits", "4294967296", kRejected},
    {"HexadecimalOver32Bits", "0x100000000", kRejected},
    {"OctalPartOver255", "0400.1.1.1", kRejected},
    {"EightIsNoOctalDigit", "08", kRejected},
    {"NineIsNoOctalDigit", "1.2.3.09", kRejected},
    {"HexadecimalPrefixAlone", "0x", kRejected},
    {"HexadecimalPrefixAloneLast", "1.1.1.0x", kRejected},
    {"NoHexadecimalDigit", "0x1g", kRejected},
    {"LetterAfterOctalZero", "1.2.3.0a", kRejected},
    {"OctalPrefixLetterO", "1.1.1.0o10", kRejected},
    {"BinaryPrefix", "1.1.1.0b10", kRejected},
    {"HexadecimalWithoutPrefix", "1234BEEF", kRejected},
    {"Exponent", "1e3", kRejected},
    {"NegativePart", "1.1.1.-2", kRejected},
    {"Negative", "-1", kRejected},
    {"Plus", "+1", kRejected},
    {"Letter", "a", kRejected},
    {"Letters", "abc", kRejected},
    {"Brackets", "[0.1.2.3]", kRejected},
    {"Port", "127.127.127.255:123", kRejected},
    {"CommaList", "1.2.3.4,8.8.8.8", kRejected},
    {"RogueCommaList", "85.255.112.36,8.8.8.8", kRejected},
    {"PrefixLength", "1.2.3.4/24", kRejected},
    {"Hash", "1.2.3.4#", kRejected},
    {"HighByte", "1.2.3\x80", kRejected},
    {"Ipv6Loopback", "::1", kRejected},
    {"Ipv6", "2607:f0d0:1002:51::4", kRejected},
    {"Ipv4Compatible", "::177.32.45.20", kRejected},
};

// "1.2.3" followed by one more character that is not a digit: accepted when
// the character is white space in the C locale, rejected otherwise.
inline unsigned int ExpectedAfterSuffix(int c) {
  const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  return space ? 0x01020003u : kRejected;
}

// A case's text for a failure message: quoted, with every byte outside
// printable ASCII as \xNN.
inline std::string Printable(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return "\"" + out + "\"";
}

}  // namespace tv::cases

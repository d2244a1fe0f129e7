// An answer to "is this text a rogue resolver?" written apart from the
// product: its own reading of inet_addr's notation and the six ranges as
// network prefixes, so that a fault in the address test or in the Winsock
// stand-in shows as a disagreement instead of being repeated here.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tv::fuzz {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

struct Prefix {
  uint32_t base;
  int bits;
};

// The rogue ranges by their first address and prefix length: 85.255.112.0 to
// 85.255.127.255 spans 16 values of the third byte, hence /20, and so on.
constexpr Prefix kRoguePrefixes[] = {
    {Ip(85, 255, 112, 0), 20}, {Ip(67, 210, 0, 0), 20},   {Ip(93, 188, 160, 0), 21},
    {Ip(77, 67, 83, 0), 24},   {Ip(213, 109, 64, 0), 20}, {Ip(64, 28, 176, 0), 20},
};

inline bool InRogueRange(uint32_t address) {
  for (const Prefix& prefix : kRoguePrefixes) {
    const uint32_t mask = ~uint32_t{0} << (32 - prefix.bits);
    if ((address & mask) == prefix.base) return true;
  }
  return false;
}

inline bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

inline int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// One dot-separated part: hexadecimal after 0x or 0X (at least one digit),
// octal after any other leading 0, decimal otherwise; no more than 32 bits.
inline std::optional<uint64_t> ParsePart(const std::string& part) {
  if (part.empty()) return std::nullopt;
  int base = 10;
  size_t at = 0;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    at = 2;
    if (part.size() == 2) return std::nullopt;
  } else if (part[0] == '0') {
    base = 8;
  }
  uint64_t value = 0;
  for (; at < part.size(); ++at) {
    const int digit = DigitValue(part[at]);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return value;
}

// Windows' inet_addr, host byte order: the address is the text up to the
// first white space; one to four parts, every part but the last one byte,
// the last filling the bytes left. A text of one space is documented to give
// 0. No value: no address.
inline std::optional<uint32_t> InetAddr(const char* text) {
  if (std::strcmp(text, " ") == 0) return 0;
  std::string address;
  for (const char* p = text; *p != '\0' && !IsCSpace(*p); ++p) address += *p;
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t dot = address.find('.', start);
    parts.push_back(address.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() > 4) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::optional<uint64_t> part = ParsePart(parts[i]);
    if (!part) return std::nullopt;
    const bool last = i + 1 == parts.size();
    const uint64_t limit = last ? uint64_t{1} << (8 * (4 - i)) : 256;
    if (*part >= limit) return std::nullopt;
    value |= last ? *part : *part << (24 - 8 * i);
  }
  return static_cast<uint32_t>(value);
}

// What IsRogueDnsServer must answer for a text that is not empty: no value
// when the test cannot run (no address, 0.0.0.0, 255.255.255.255), else
// whether the address lies in a rogue range.
inline std::optional<bool> IsRogue(const char* text) {
  const std::optional<uint32_t> address = InetAddr(text);
  if (!address || *address == 0 || *address == 0xFFFFFFFFu) return std::nullopt;
  return InRogueRange(*address);
}

}  // namespace tv::fuzz

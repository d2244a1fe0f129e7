#include "platform/linux/ipv4_text.h"

#include <cstdio>

namespace tv {
namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one part. Every part starts with a digit; "0x" needs at least one hex
// digit after it, and an octal part takes no 8 or 9.
bool ReadPart(const char** cursor, uint64_t* value) {
  const char* p = *cursor;
  if (!IsDecimalDigit(*p)) return false;
  uint64_t v = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    if (HexDigitValue(*p) < 0) return false;
    for (; HexDigitValue(*p) >= 0; ++p) {
      v = v * 16 + static_cast<uint64_t>(HexDigitValue(*p));
      if (v > 0xFFFFFFFFu) return false;
    }
  } else {
    const unsigned base = (*p == '0') ? 8 : 10;
    for (; IsDecimalDigit(*p); ++p) {
      const unsigned digit = static_cast<unsigned>(*p - '0');
      if (digit >= base) return false;
      v = v * base + digit;
      if (v > 0xFFFFFFFFu) return false;
    }
  }
  *cursor = p;
  *value = v;
  return true;
}

}  // namespace

bool ReadIpv4Numbers(const char* text, uint32_t* address, const char** end) {
  if (text == nullptr) return false;
  uint64_t parts[4] = {};
  int count = 0;
  const char* p = text;
  for (;;) {
    if (!ReadPart(&p, &parts[count])) return false;
    ++count;
    if (*p != '.') break;
    if (count == 4) return false;
    ++p;
  }
  // The last part fills the bytes the others leave: 32, 24, 16 or 8 bits.
  uint64_t value = 0;
  switch (count) {
    case 1: value = parts[0]; break;
    case 2:
      if (parts[0] > 0xFF || parts[1] > 0xFFFFFF) return false;
      value = (parts[0] << 24) | parts[1];
      break;
    case 3:
      if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFFFF) return false;
      value = (parts[0] << 24) | (parts[1] << 16) | parts[2];
      break;
    default:
      if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFF || parts[3] > 0xFF) return false;
      value = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
      break;
  }
  *address = static_cast<uint32_t>(value);
  *end = p;
  return true;
}

void FormatIpv4(uint32_t address, char (&text)[16]) {
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu, (address >> 16) & 0xFFu,
                (address >> 8) & 0xFFu, address & 0xFFu);
}

}  // namespace tv

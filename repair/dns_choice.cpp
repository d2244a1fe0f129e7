#include "repair/dns_choice.h"

#include "detect/rogue_dns_server.h"

namespace {

// The longest address, "255.255.255.255".
constexpr size_t kLongestAddress = 15;

// Four decimal numbers from 0 to 255 joined by dots, no leading zero: the
// one spelling that every reader of an address takes alike.
bool IsDottedQuad(const char* text) {
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *text++ != '.') return false;
    const char* start = text;
    unsigned value = 0;
    while (*text >= '0' && *text <= '9' && text - start < 3) value = value * 10 + (*text++ - '0');
    if (text == start || value > 255 || (text - start > 1 && *start == '0')) return false;
  }
  return *text == '\0';
}

}  // namespace

DnsListFault CheckDnsServerList(const std::wstring& text, size_t* start, size_t* length) {
  size_t count = 0;
  *start = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && text[at] != L',') continue;
    *length = at - *start;
    if (++count > kMostDnsServers) return DnsListFault::kTooMany;
    // Too long, or a character outside ASCII, is no address.
    char address[kLongestAddress + 1] = {};
    for (size_t i = 0; i < *length && *length <= kLongestAddress; ++i) {
      const wchar_t c = text[*start + i];
      address[i] = c < 0x80 ? static_cast<char>(c) : '?';
    }
    if (*length > kLongestAddress || !IsDottedQuad(address)) return DnsListFault::kNotAnAddress;
    int found = 0;
    if (IsRogueDnsServer(&found, address) != 1) return DnsListFault::kNoResolver;
    if (found == 1) return DnsListFault::kRogue;
    *start = at + 1;
  }
  return DnsListFault::kNone;
}

std::string DnsChoiceName(const DnsChoice& choice) {
  switch (choice.kind) {
    case DnsChoiceKind::kDefault: return "default";
    case DnsChoiceKind::kKeep: return "keep";
    case DnsChoiceKind::kDhcp: return "dhcp";
    case DnsChoiceKind::kList: break;
  }
  // Checked: digits, dots and commas alone.
  std::string name;
  for (wchar_t c : choice.servers) name += static_cast<char>(c);
  return name;
}

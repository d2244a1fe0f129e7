// What replaces a rogue resolver setting: the two public resolvers, servers a
// script names, the setting's other servers, or DHCP's.
#pragma once

#include <cstddef>
#include <string>

enum class DnsChoiceKind {
  kDefault,  // ReplacementDnsServers
  kList,     // the servers named
  kKeep,     // the static setting without its rogue servers
  kDhcp,     // no static setting: the servers DHCP gives
};

struct DnsChoice {
  DnsChoiceKind kind = DnsChoiceKind::kDefault;
  std::wstring servers;  // with kList: the servers in order, joined by commas
};

// The most servers a list may name.
constexpr size_t kMostDnsServers = 8;

enum class DnsListFault {
  kNone,
  kNotAnAddress,  // not four numbers 0-255 without leading zeros, joined by dots
  kRogue,         // a rogue resolver
  kNoResolver,    // an address no resolver answers at, which the rogue test cannot judge (0.0.0.0)
  kTooMany,       // one more than kMostDnsServers
};

// Checks a list of 1 to kMostDnsServers IPv4 addresses joined by commas,
// each four decimal numbers from 0 to 255 joined by dots, without leading
// zeros or blanks, none of them rogue. On a fault, start and length receive
// where the address at fault lies in the text (an empty text is no
// address).
DnsListFault CheckDnsServerList(const std::wstring& text, size_t* start, size_t* length);

// The choice as a log names it: "default", "keep", "dhcp", or the servers
// joined by commas.
std::string DnsChoiceName(const DnsChoice& choice);

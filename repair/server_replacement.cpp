#include "repair/server_replacement.h"

#include "detect/name_server_text.h"
#include "detect/rogue_dns_server.h"
#include "repair/replacement_dns_servers.h"

ScreenedServers ScreenServers(const wchar_t* setting, size_t length) {
  ScreenedServers screened;
  std::string address;
  size_t start = 0;
  for (size_t at = 0; at <= length; ++at) {
    if (at < length && !SeparatesNameServers(setting[at])) {
      address += NarrowNameServerText(setting[at]);
      continue;
    }
    if (!address.empty()) {
      int found = 0;
      const int tested = IsRogueDnsServer(&found, address.c_str());
      if (tested == 1 && found == 1) {
        screened.rogue = true;
      } else {
        screened.usable = screened.usable || tested == 1;
        if (!screened.kept.empty()) screened.kept += L',';
        screened.kept.append(setting + start, at - start);
      }
      address.clear();
    }
    start = at + 1;
  }
  return screened;
}

ServerReplacement ReplacementFor(const DnsChoice* choice, const ScreenedServers& nameServer,
                                 const ScreenedServers* dhcpNameServer) {
  ServerReplacement replacement;
  replacement.usable = true;
  switch (choice != nullptr ? choice->kind : DnsChoiceKind::kDefault) {
    case DnsChoiceKind::kDefault:
      replacement.servers = ReplacementDnsServers[0];
      replacement.servers += L',';
      replacement.servers += ReplacementDnsServers[1];
      break;
    case DnsChoiceKind::kList: replacement.servers = choice->servers; break;
    case DnsChoiceKind::kKeep:
      replacement.usable = nameServer.usable;
      replacement.servers = nameServer.kept;
      break;
    case DnsChoiceKind::kDhcp:
      replacement.toDhcp = true;
      // DHCP would still hand out a rogue server.
      replacement.usable = dhcpNameServer != nullptr && dhcpNameServer->usable && !dhcpNameServer->rogue;
      if (dhcpNameServer != nullptr) replacement.servers = dhcpNameServer->kept;
      break;
  }
  return replacement;
}

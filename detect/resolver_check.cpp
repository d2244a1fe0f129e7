#include "detect/resolver_check.h"

#include <algorithm>

#include "detect/interface_dns_servers.h"
#include "detect/rogue_dns_server.h"

namespace {

bool Listed(const std::vector<std::string>& list, const std::string& address) {
  return std::find(list.begin(), list.end(), address) != list.end();
}

}  // namespace

ResolverCheck CheckResolvers(CheckExtent extent) {
  ResolverCheck check;
  std::vector<ConfiguredDnsServer> live;
  if (ListSystemDnsServers(&live, extent, &check.error) != 1) return check;
  for (const ConfiguredDnsServer& server : live) {
    check.live.push_back(server.address);
    if (server.rogue && !Listed(check.rogue, server.address)) check.rogue.push_back(server.address);
  }
  const bool done = extent == CheckExtent::kUntilFirstRogue && !check.rogue.empty();
  const InterfaceDnsServers configured = done ? InterfaceDnsServers() : ReadInterfaceDnsServers();
  for (const std::string& address : configured.addresses) {
    if (extent == CheckExtent::kUntilFirstRogue && !check.rogue.empty()) break;
    if (Listed(check.rogue, address)) continue;
    int found = 0;
    if (IsRogueDnsServer(&found, address.c_str()) == 1 && found == 1) check.rogue.push_back(address);
  }
  if (!check.rogue.empty()) {
    check.verdict = ResolverVerdict::kAffected;
  } else {
    check.verdict = configured.everyValueRead ? ResolverVerdict::kClean : ResolverVerdict::kUndecided;
    check.error = static_cast<DWORD>(configured.error);
  }
  return check;
}

#include "detect/system_dns_list.h"

#include <cstring>

#include "detect/network_params.h"
#include "detect/rogue_dns_server.h"

namespace {

void ListServers(const FIXED_INFO& info, void* context) {
  auto* servers = static_cast<std::vector<ConfiguredDnsServer>*>(context);
  for (const IP_ADDR_STRING* server = &info.DnsServerList; server != nullptr; server = server->Next) {
    const char* address = server->IpAddress.String;
    if (address[0] == '\0') continue;
    int found = 0;
    const bool rogue = IsRogueDnsServer(&found, address) == 1 && found == 1;
    // The system ends the text within its 16 bytes; the copy holds to them.
    const void* end = std::memchr(address, '\0', sizeof server->IpAddress.String);
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - address) : sizeof server->IpAddress.String;
    servers->push_back(ConfiguredDnsServer{std::string(address, length), rogue});
  }
}

}  // namespace

int ListSystemDnsServers(std::vector<ConfiguredDnsServer>* servers) {
  if (servers == nullptr) return 0;
  servers->clear();
  if (WithNetworkParams(&ListServers, servers) == 1) return 1;
  servers->clear();
  return 0;
}

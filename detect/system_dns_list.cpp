#include "detect/system_dns_list.h"

#include <cstring>

#include "detect/network_params.h"
#include "detect/rogue_dns_server.h"

int ListSystemDnsServers(std::vector<ConfiguredDnsServer>* servers, CheckExtent extent, DWORD* error) {
  if (servers == nullptr) return 0;
  servers->clear();
  const auto list = [servers, extent](const FIXED_INFO& info) {
    for (const IP_ADDR_STRING* server = &info.DnsServerList; server != nullptr; server = server->Next) {
      const char* address = server->IpAddress.String;
      if (address[0] == '\0') continue;
      // The system ends the text within its 16 bytes; the copy holds to them.
      const void* end = std::memchr(address, '\0', sizeof server->IpAddress.String);
      const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - address)
                                           : sizeof server->IpAddress.String;
      const std::string text(address, length);
      int found = 0;
      const bool rogue = IsRogueDnsServer(&found, text.c_str()) == 1 && found == 1;
      servers->push_back(ConfiguredDnsServer{text, rogue});
      if (rogue && extent == CheckExtent::kUntilFirstRogue) return;
    }
  };
  if (WithNetworkParams(list, error) == 1) return 1;
  servers->clear();
  return 0;
}

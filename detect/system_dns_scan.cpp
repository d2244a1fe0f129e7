#include "detect/system_dns_scan.h"

#include "detect/network_params.h"
#include "detect/rogue_dns_server.h"

namespace {

// Tests the servers in the system's order until the first rogue one. A test
// that fails (no address, no Windows Sockets) does not end the walk.
void WalkDnsServers(const FIXED_INFO& info, void* affected) {
  int* pAffected = static_cast<int*>(affected);
  for (const IP_ADDR_STRING* server = &info.DnsServerList; server != nullptr; server = server->Next) {
    if (IsRogueDnsServer(pAffected, server->IpAddress.String) == 1 && *pAffected == 1) return;
  }
}

}  // namespace

int CheckSystemDnsServers(int* pAffected) {
  if (pAffected == nullptr) return 0;
  *pAffected = 0;
  return WithNetworkParams(&WalkDnsServers, pAffected);
}

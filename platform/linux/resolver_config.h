// The resolvers a Linux system is configured with, as GetNetworkParams
// reports them: the IPv4 "nameserver" entries of /etc/resolv.conf that the C
// library uses, in their order; or, when that file names only local
// resolvers (the stub of systemd-resolved, NetworkManager's dnsmasq), those
// of the upstream lists that these services write beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct ResolverConfig {
  std::vector<uint32_t> servers;  // IPv4, host byte order, in the file's order
  std::string domain;             // "domain", else the first "search" entry
};

// Reads the configuration. False when a file that is needed cannot be read:
// the main file, missing or not, or an upstream list that exists but cannot
// be read when the main file names only local resolvers.
bool ReadResolverConfig(ResolverConfig* config);

// Points the reader at other files, for tests; a null path puts the system's
// own file back.
void SetResolverConfigPaths(const char* resolvConf, const char* resolvedUpstreamConf,
                            const char* networkManagerUpstreamConf);

}  // namespace tv

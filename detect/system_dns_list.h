// Every resolver the system is configured with, each with its verdict: what a
// report names, where the dialog's scan stops at the first rogue one.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

// How far a walk over the resolvers goes: through every one (what a report
// names), or to the first rogue one (all a verdict needs).
enum class CheckExtent { kEveryResolver, kUntilFirstRogue };

struct ConfiguredDnsServer {
  std::string address;  // as the system reports it
  bool rogue;
};

// Reads the configured resolvers in the system's order and tests each one
// with IsRogueDnsServer; an entry whose test fails (no address, no Windows
// Sockets) counts as not rogue, and an entry with no text at all (the one a
// system with no resolver reports) is left out. Returns 1 when the list was
// read, 0 when it could not be (*servers is then empty; *error, when given,
// says why, as WithNetworkParams does). With kUntilFirstRogue the list ends
// with the first rogue resolver, and those after it are not tested.
int ListSystemDnsServers(std::vector<ConfiguredDnsServer>* servers, CheckExtent extent = CheckExtent::kEveryResolver,
                         DWORD* error = nullptr);

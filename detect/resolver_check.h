// The verdict on every resolver the PC may use: the ones in use now, and the
// ones each network interface is set to, connected or not (an adapter off
// the network now uses its rogue resolver at its next connection).
#pragma once

#include <string>
#include <vector>

#include "detect/system_dns_list.h"
#include "platform/win32.h"

enum class ResolverVerdict {
  kClean,       // every resolver read, none rogue
  kAffected,    // a rogue resolver in use, or set on an interface
  kUndecided,   // none rogue, but an interface's setting could not be read
  kUnreadable,  // the resolvers in use could not be read
};

struct ResolverCheck {
  ResolverVerdict verdict = ResolverVerdict::kUnreadable;
  // The resolvers in use, as the system reports them, in its order.
  std::vector<std::string> live;
  // Every rogue address found, in use or on an interface, once, in the order
  // found: those in use first.
  std::vector<std::string> rogue;
  // Why the verdict is kUnreadable (the Win32 error of reading the resolvers
  // in use) or kUndecided (that of the first interface's setting that could
  // not be read); 0 otherwise, or when the system gave no code.
  DWORD error = 0;
};

// Reads the resolvers in use (ListSystemDnsServers) and then every
// interface's servers in effect (ReadInterfaceDnsServers), and tests each
// address. When the resolvers in use cannot be read, the verdict is
// kUnreadable and nothing else is read. A rogue address anywhere makes it
// kAffected, whatever could not be read elsewhere. With kUntilFirstRogue
// the walk ends at the first rogue address, so live and rogue may be short.
ResolverCheck CheckResolvers(CheckExtent extent);

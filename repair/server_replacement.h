// What one interface whose setting names a rogue resolver gets instead, as
// the choice of replacement makes it from the interface's own settings.
#pragma once

#include <cstddef>
#include <string>

#include "repair/dns_choice.h"

// A resolver setting's servers, split as the rogue test splits them.
struct ScreenedServers {
  bool rogue = false;   // one of them is a rogue resolver
  bool usable = false;  // one of the others is a resolver's address
  std::wstring kept;    // the others as written, in order, joined by commas
};

// A piece the rogue test cannot judge (no address, or 0.0.0.0) is no
// resolver, rogue or not, and is kept as it is.
ScreenedServers ScreenServers(const wchar_t* setting, size_t length);

struct ServerReplacement {
  // The interface is left a resolver it can use, and no rogue one. Without
  // that it stays as it is, and the repair fails.
  bool usable = false;
  // Back to the servers DHCP gives: an empty "NameServer" in the registry,
  // a null server list for WMI.
  bool toDhcp = false;
  // The servers in effect afterwards, in order, joined by commas: the new
  // static setting, or with toDhcp the servers DHCP gave.
  std::wstring servers;
};

// The replacement the choice (null: the default) makes for an interface
// with this static setting ("NameServer") and these DHCP servers
// ("DhcpNameServer"; null when absent or unreadable). The default and a list replace the whole setting. keep
// leaves out only the rogue servers of the static setting and never adds
// any: a rogue resolver from DHCP leaves nothing to keep. dhcp takes DHCP's
// servers, when they hold no rogue one.
ServerReplacement ReplacementFor(const DnsChoice* choice, const ScreenedServers& nameServer,
                                 const ScreenedServers* dhcpNameServer);

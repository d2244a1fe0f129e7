// The resolvers each network interface is set to use, connected or not, as
// the registry holds them under
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

struct InterfaceDnsServers {
  // Every interface's servers in effect, interface after interface in the
  // registry's order, each setting's in its own order.
  std::vector<std::string> addresses;
  // False when a key or value could not be read: that interface's servers,
  // or those of the interfaces after a failed enumeration, are unknown.
  bool everyValueRead = true;
  // With everyValueRead false: the first such failure's Win32 error.
  LONG error = ERROR_SUCCESS;
};

// Reads the servers in effect on every interface: its "NameServer" when that
// names anything, else its "DhcpNameServer" (servers that DHCP handed out
// and a static setting overrides are not in effect). An interface whose
// "NameServer" cannot be read adds nothing, not even its DHCP servers, and
// counts as not read. A value of another type than a string names no server.
// Without the Interfaces key (a system without TCP/IP's settings, or the
// build without Windows) there is no interface, and nothing is unread.
InterfaceDnsServers ReadInterfaceDnsServers();

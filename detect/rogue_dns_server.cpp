#include "detect/rogue_dns_server.h"

#include "detect/rogue_dns_ranges.h"
#include "platform/proc_address.h"
#include "platform/system_library.h"
#include "platform/win32.h"

namespace {

typedef int(WINAPI* WsaStartupFn)(WORD, LPWSADATA);
typedef ULONG(WINAPI* NtohlFn)(ULONG);
typedef ULONG(WINAPI* InetAddrFn)(const char*);
typedef int(WINAPI* WsaCleanupFn)();

struct Winsock {
  NtohlFn ntohl;
  InetAddrFn inetAddr;
};

// Converts one address text to a host-order number. False for a text that
// inet_addr rejects, and for 0.0.0.0, which is no resolver either.
bool ToHostAddress(const Winsock& winsock, const char* text, ULONG* address) {
  const ULONG network = winsock.inetAddr(text);
  if (network == INADDR_NONE || network == 0) return false;
  *address = winsock.ntohl(network);
  return true;
}

// The search through the table, with Windows Sockets started: 1 with the
// answer in *pFound, or 0 when an address could not be converted.
int SearchRanges(const Winsock& winsock, int* pFound, const char* address) {
  ULONG tested = 0;
  if (!ToHostAddress(winsock, address, &tested)) return 0;
  for (const RogueDnsRange& range : RogueDnsRanges) {
    ULONG first = 0;
    ULONG last = 0;
    if (!ToHostAddress(winsock, range.firstAddress, &first)) return 0;
    if (!ToHostAddress(winsock, range.lastAddress, &last)) return 0;
    if (first <= tested && tested <= last) {
      *pFound = 1;
      break;
    }
  }
  return 1;
}

}  // namespace

int IsRogueDnsServer(int* pFound, const char* address) {
  if (address == nullptr || pFound == nullptr || address[0] == '\0') return 0;

  ScopedLibrary ws2(LoadSystemLibrary(L"Ws2_32.dll"));
  if (!ws2) return 0;
  const auto startup = ProcAddressAs<WsaStartupFn>(GetProcAddress(ws2.get(), "WSAStartup"));
  const auto toHost = ProcAddressAs<NtohlFn>(GetProcAddress(ws2.get(), "ntohl"));
  const auto inetAddr = ProcAddressAs<InetAddrFn>(GetProcAddress(ws2.get(), "inet_addr"));
  const auto cleanup = ProcAddressAs<WsaCleanupFn>(GetProcAddress(ws2.get(), "WSACleanup"));
  if (startup == nullptr || toHost == nullptr || inetAddr == nullptr || cleanup == nullptr) return 0;

  *pFound = 0;
  WSADATA data;
  if (startup(MAKEWORD(2, 2), &data) != 0) return 0;
  const int result = SearchRanges(Winsock{toHost, inetAddr}, pFound, address);
  cleanup();
  return result;
}

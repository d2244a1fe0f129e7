// The address tables against the real Winsock of a Windows system (under
// Wine here): inet_addr as the system has it, and IsRogueDnsServer on top of
// it. A console program without GoogleTest; the exit status is the number of
// cases that failed, capped at 100.
#include <cstdio>
#include <initializer_list>

#include "detect/rogue_dns_server.h"
#include "inet_addr_cases.h"
#include "platform/proc_address.h"
#include "platform/system_library.h"
#include "platform/win32.h"
#include "rogue_address_cases.h"

namespace {

int g_cases = 0;

typedef int(WINAPI* WsaStartupFn)(WORD, LPWSADATA);
typedef ULONG(WINAPI* NtohlFn)(ULONG);
typedef ULONG(WINAPI* InetAddrFn)(const char*);
typedef int(WINAPI* WsaCleanupFn)();

int CheckInetAddr(InetAddrFn inetAddr, NtohlFn ntohl_, const char* text, unsigned int expected) {
  ++g_cases;
  const unsigned int got = static_cast<unsigned int>(ntohl_(inetAddr(text)));
  if (got == expected) return 0;
  std::printf("FAIL inet_addr ");
  std::fputs(tv::cases::Printable(text).c_str(), stdout);
  std::printf(": got %08x, expected %08x\n", got, expected);
  return 1;
}

int CheckInetAddrTable() {
  ScopedLibrary ws2(LoadSystemLibrary(L"Ws2_32.dll"));
  if (!ws2) {
    std::printf("FAIL the system's Ws2_32.dll cannot be loaded\n");
    return 1;
  }
  const auto startup = ProcAddressAs<WsaStartupFn>(GetProcAddress(ws2.get(), "WSAStartup"));
  const auto toHost = ProcAddressAs<NtohlFn>(GetProcAddress(ws2.get(), "ntohl"));
  const auto inetAddr = ProcAddressAs<InetAddrFn>(GetProcAddress(ws2.get(), "inet_addr"));
  const auto cleanup = ProcAddressAs<WsaCleanupFn>(GetProcAddress(ws2.get(), "WSACleanup"));
  WSADATA data;
  if (startup == nullptr || toHost == nullptr || inetAddr == nullptr || cleanup == nullptr ||
      startup(MAKEWORD(2, 2), &data) != 0) {
    std::printf("FAIL Windows Sockets cannot be started\n");
    return 1;
  }
  int failures = 0;
  for (const auto& c : tv::cases::kInetAddrCases) failures += CheckInetAddr(inetAddr, toHost, c.text, c.expected);
  for (int c = 1; c < 256; ++c) {
    if (c >= '0' && c <= '9') continue;
    const char text[] = {'1', '.', '2', '.', '3', static_cast<char>(c), '\0'};
    failures += CheckInetAddr(inetAddr, toHost, text, tv::cases::ExpectedAfterSuffix(c));
  }
  cleanup();
  return failures;
}

int CheckRogueTable() {
  int failures = 0;
  for (const auto& c : tv::cases::kRogueAddressCases) {
    for (int prior : {0, 1}) {
      ++g_cases;
      int found = prior;
      const int result = IsRogueDnsServer(&found, c.text);
      const int expectedFound = c.found == -1 ? prior : c.found;
      if (result == c.result && found == expectedFound) continue;
      ++failures;
      std::printf("FAIL IsRogueDnsServer ");
      std::fputs(tv::cases::Printable(c.text).c_str(), stdout);
      std::printf(" (flag %d before): got %d/%d, expected %d/%d\n", prior, result, found, c.result, expectedFound);
    }
  }
  return failures;
}

}  // namespace

int main() {
  const int failures = CheckInetAddrTable() + CheckRogueTable();
  std::printf("%d of %d cases failed against the system's Winsock\n", failures, g_cases);
  std::fflush(stdout);
  return failures > 100 ? 100 : failures;
}

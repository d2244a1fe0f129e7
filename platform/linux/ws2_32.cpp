// Windows Sockets, as far as the address test needs it, without Windows.
#include <cstring>

#include "platform/linux/ipv4_text.h"
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {
namespace {

// Uses begun by WSAStartup and not yet ended by WSACleanup.
unsigned g_startupCount = 0;

// What Windows' inet_addr takes as the end of an address: the C locale's
// white space; the rest of the text after it is ignored.
bool IsAddressTerminator(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ULONG ToNetworkOrder(uint32_t host) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(host >> 24), static_cast<unsigned char>(host >> 16),
                                  static_cast<unsigned char>(host >> 8), static_cast<unsigned char>(host)};
  ULONG value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
  const BYTE minor = static_cast<BYTE>(wVersionRequested >> 8);
  if (major == 0) return WSAVERNOTSUPPORTED;
  if (lpWSAData == nullptr) return WSAEFAULT;
  std::memset(lpWSAData, 0, sizeof *lpWSAData);
  // Versions above 2.2 are offered 2.2, the highest there is.
  lpWSAData->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : wVersionRequested;
  lpWSAData->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(lpWSAData->szDescription, "WinSock 2.0");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  ++g_startupCount;
  return 0;
}

int WSACleanup() {
  if (g_startupCount == 0) {
    ::SetLastError(WSANOTINITIALISED);
    return SOCKET_ERROR;
  }
  --g_startupCount;
  return 0;
}

ULONG inet_addr(const char* cp) {
  if (cp == nullptr) {
    ::SetLastError(WSAEFAULT);
    return INADDR_NONE;
  }
  // A single space is documented to give 0; two spaces, a tab or an empty
  // text are no address.
  if (std::strcmp(cp, " ") == 0) return INADDR_ANY;
  uint32_t address = 0;
  const char* end = nullptr;
  if (!ReadIpv4Numbers(cp, &address, &end) || !IsAddressTerminator(*end)) return INADDR_NONE;
  return ToNetworkOrder(address);
}

ULONG ntohl(ULONG netlong) {
  unsigned char bytes[4];
  std::memcpy(bytes, &netlong, sizeof bytes);
  return (static_cast<ULONG>(bytes[0]) << 24) | (static_cast<ULONG>(bytes[1]) << 16) |
         (static_cast<ULONG>(bytes[2]) << 8) | static_cast<ULONG>(bytes[3]);
}

}  // namespace standin
}  // namespace tv

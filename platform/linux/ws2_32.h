// Windows Sockets types and constants for the build without Windows. The
// functions themselves are reached only through GetProcAddress on
// "ws2_32.dll", as the program looks them up at run time.
#pragma once

#include "platform/linux/wintypes.h"

// Winsock's u_long is Windows' unsigned long, 32 bits on every Windows. The C
// library here has a u_long of its own, 64 bits wide on 64-bit Linux, so code
// meant for both writes ULONG, the same type as u_long on Windows.
#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_NONE 0xffffffff

#define SOCKET_ERROR (-1)

#define WSAEFAULT 10014L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

#ifndef MAKEWORD
#define MAKEWORD(low, high) ((WORD)(((BYTE)((low)&0xff)) | ((WORD)((BYTE)((high)&0xff))) << 8))
#endif

// The field order differs between 32- and 64-bit Windows; ours follows the
// Windows of the same pointer size.
typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
#if UINTPTR_MAX > 0xFFFFFFFFu
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
#else
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
#endif
} WSADATA, *LPWSADATA;

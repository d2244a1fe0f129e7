/* The yardstick for the start of a scripted check under 32-bit Wine
   (bench/wine32-startup.sh): a bare Windows program that makes the call the
   check rests on, GetNetworkParams, and ends; 0 when the resolvers were
   read, 1 when not. */
#include <windows.h>
#include <iphlpapi.h>
#include <stdlib.h>

int main(void) {
  ULONG size = 0;
  if (GetNetworkParams(NULL, &size) != ERROR_BUFFER_OVERFLOW) return 1;
  FIXED_INFO* info = (FIXED_INFO*)malloc(size);
  if (info == NULL) return 1;
  const DWORD status = GetNetworkParams(info, &size);
  const int read = status == ERROR_SUCCESS && info->DnsServerList.IpAddress.String[0] != '\0';
  free(info);
  return read ? 0 : 1;
}

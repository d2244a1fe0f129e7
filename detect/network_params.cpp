#include "detect/network_params.h"

#include <cstdlib>

#include "detect/system_library.h"
#include "platform/proc_address.h"

namespace {

typedef DWORD(WINAPI* GetNetworkParamsFn)(PFIXED_INFO, PULONG);

}  // namespace

int WithNetworkParams(NetworkParamsUse use, void* context) {
  ScopedLibrary iphlpapi(LoadSystemLibrary(L"Iphlpapi.dll"));
  if (!iphlpapi) return 0;
  const auto getNetworkParams = ProcAddressAs<GetNetworkParamsFn>(GetProcAddress(iphlpapi.get(), "GetNetworkParams"));
  if (getNetworkParams == nullptr) return 0;

  ULONG size = 0;
  FIXED_INFO* info = nullptr;
  ULONG blockSize = 0;
  if (getNetworkParams(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
    info = static_cast<FIXED_INFO*>(std::malloc(size));
    if (info == nullptr) return 0;
    blockSize = size;
  }
  const DWORD status = getNetworkParams(info, &size);
  // Success without a block, or with one too small for the record, would
  // leave no list to read: the parameters count as not read.
  if (status != ERROR_SUCCESS || info == nullptr || blockSize < sizeof(FIXED_INFO)) {
    std::free(info);
    return 0;
  }
  use(*info, context);
  std::free(info);
  return 1;
}

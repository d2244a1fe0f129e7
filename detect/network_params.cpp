#include "detect/network_params.h"

#include <cstdlib>
#include <memory>

#include "platform/proc_address.h"
#include "platform/system_library.h"

namespace {

typedef DWORD(WINAPI* GetNetworkParamsFn)(PFIXED_INFO, PULONG);

// The record's block comes from malloc: a size the heap cannot give is a
// failure to report, where a container would end the program.
struct FreeBlock {
  void operator()(FIXED_INFO* block) const { std::free(block); }
};

// A failure, and why, for a caller who asked.
int Failed(DWORD why, DWORD* error) {
  if (error != nullptr) *error = why;
  return 0;
}

}  // namespace

int WithNetworkParams(NetworkParamsUse use, void* context, DWORD* error) {
  ScopedLibrary iphlpapi(LoadSystemLibrary(L"Iphlpapi.dll"));
  if (!iphlpapi) return Failed(GetLastError(), error);
  const auto getNetworkParams = ProcAddressAs<GetNetworkParamsFn>(GetProcAddress(iphlpapi.get(), "GetNetworkParams"));
  if (getNetworkParams == nullptr) return Failed(GetLastError(), error);

  ULONG size = 0;
  std::unique_ptr<FIXED_INFO, FreeBlock> info;
  ULONG blockSize = 0;
  if (getNetworkParams(nullptr, &size) == ERROR_BUFFER_OVERFLOW) {
    info.reset(static_cast<FIXED_INFO*>(std::malloc(size)));
    if (!info) return Failed(ERROR_NOT_ENOUGH_MEMORY, error);
    blockSize = size;
  }
  const DWORD status = getNetworkParams(info.get(), &size);
  // Success without a block, or with one too small for the record, would
  // leave no list to read: the parameters count as not read.
  if (status != ERROR_SUCCESS || !info || blockSize < sizeof(FIXED_INFO)) {
    return Failed(status != ERROR_SUCCESS ? status : ERROR_INVALID_DATA, error);
  }
  use(*info, context);
  return 1;
}

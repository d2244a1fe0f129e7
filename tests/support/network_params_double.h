// IP Helper's GetNetworkParams with its answer scripted, over the counting
// fake system of the detection tests: the servers it reports, or the way it
// fails.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_system.h"
#include "support/fresh_state.h"

namespace tv::test {

enum class Params {
  kList,                    // the documented contract, with the servers below
  kAlwaysFails,             // every call fails
  kSucceedsWithoutBlock,    // the probe fails, then a call with no block succeeds
  kHugeBlock,               // the probe asks for more than can be allocated
  kSecondCallFails,         // a good probe, then a failure with the block
  kBlockSmallerThanRecord,  // a probe too small for the record, then success
};

struct ParamsState {
  Params mode = Params::kList;
  std::vector<std::string> servers;
  int calls = 0;
};

inline ParamsState g_params;

inline ULONG NeededSize(size_t servers) {
  return static_cast<ULONG>(sizeof(FIXED_INFO) + (servers > 1 ? servers - 1 : 0) * sizeof(IP_ADDR_STRING));
}

inline void Fill(FIXED_INFO* info) {
  std::memset(info, 0, sizeof *info);
  IP_ADDR_STRING* entry = &info->DnsServerList;
  IP_ADDR_STRING* extra = reinterpret_cast<IP_ADDR_STRING*>(info + 1);
  for (size_t i = 0; i < g_params.servers.size(); ++i) {
    if (i > 0) {
      std::memset(extra, 0, sizeof *extra);
      entry->Next = extra;
      entry = extra++;
    }
    std::snprintf(entry->IpAddress.String, sizeof entry->IpAddress.String, "%s", g_params.servers[i].c_str());
  }
}

inline DWORD FakeGetNetworkParams(PFIXED_INFO info, PULONG size) {
  ++g_params.calls;
  switch (g_params.mode) {
    case Params::kAlwaysFails: return ERROR_NO_DATA;
    case Params::kSucceedsWithoutBlock: return g_params.calls == 1 ? ERROR_NOT_SUPPORTED : ERROR_SUCCESS;
    case Params::kHugeBlock: *size = 0xFFFFFFF0u; return ERROR_BUFFER_OVERFLOW;
    case Params::kSecondCallFails:
      if (info == nullptr) {
        *size = NeededSize(1);
        return ERROR_BUFFER_OVERFLOW;
      }
      return ERROR_INVALID_PARAMETER;
    case Params::kBlockSmallerThanRecord:
      if (info == nullptr) {
        *size = 8;
        return ERROR_BUFFER_OVERFLOW;
      }
      return ERROR_SUCCESS;
    case Params::kList: break;
  }
  const ULONG needed = NeededSize(g_params.servers.size());
  if (info == nullptr || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  Fill(info);
  return ERROR_SUCCESS;
}

// The fake system of the detection tests, with IP Helper's answer scripted.
class ScanFixture : public ::testing::Test {
 protected:
  FreshState<g_params> params_state_;
  FakeSystem system_;
  ScopedSystemCall<decltype(SystemCalls::GetNetworkParams)> params_{g_systemCalls.GetNetworkParams,
                                                                    &FakeGetNetworkParams};
};

}  // namespace tv::test

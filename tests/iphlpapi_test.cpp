// Our GetNetworkParams, reached the way the program reaches it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/resolver_config.h"
#include "platform/linux/syscalls.h"
#include "support/resolver_file.h"

namespace {

class NetworkParams : public ::testing::Test {
 protected:
  void Write(const char* text) { file_.Write(text); }
  std::vector<std::string> List(const FIXED_INFO* info) {
    std::vector<std::string> out;
    for (const IP_ADDR_STRING* s = &info->DnsServerList; s != nullptr; s = s->Next) out.push_back(s->IpAddress.String);
    return out;
  }
  tv::test::ScopedResolverFile file_;
};

TEST_F(NetworkParams, ReportsTheSizeNeededThenFillsTheBlock) {
  Write("nameserver 8.8.8.8\nnameserver 85.255.112.36\nnameserver 1.1.1.1\n");
  ULONG size = 0;
  ASSERT_EQ(tv::exports::GetNetworkParams(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, sizeof(FIXED_INFO) + 2 * sizeof(IP_ADDR_STRING));
  ULONG shortSize = size - 1;
  std::vector<unsigned char> small(shortSize);
  EXPECT_EQ(tv::exports::GetNetworkParams(reinterpret_cast<PFIXED_INFO>(small.data()), &shortSize),
            static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(shortSize, size);

  auto* info = static_cast<FIXED_INFO*>(std::malloc(size));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(tv::exports::GetNetworkParams(info, &size), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(List(info), (std::vector<std::string>{"8.8.8.8", "85.255.112.36", "1.1.1.1"}));
  // Every entry lies inside the caller's block.
  const auto* begin = reinterpret_cast<const unsigned char*>(info);
  for (const IP_ADDR_STRING* s = &info->DnsServerList; s != nullptr; s = s->Next) {
    const auto* at = reinterpret_cast<const unsigned char*>(s);
    EXPECT_TRUE(at >= begin && at + sizeof *s <= begin + size);
  }
  std::free(info);
}

TEST_F(NetworkParams, GivesAnEmptyFirstEntryWhenNoServerIsConfigured) {
  Write("options edns0\n");
  ULONG size = 0;
  ASSERT_EQ(tv::exports::GetNetworkParams(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, sizeof(FIXED_INFO));
  FIXED_INFO info;
  ASSERT_EQ(tv::exports::GetNetworkParams(&info, &size), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_STREQ(info.DnsServerList.IpAddress.String, "");
  EXPECT_EQ(info.DnsServerList.Next, nullptr);
}

TEST_F(NetworkParams, FailsWithoutASizeVariableOrAReadableFile) {
  Write("nameserver 8.8.8.8\n");
  EXPECT_EQ(tv::exports::GetNetworkParams(nullptr, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  tv::SetResolverConfigPaths("/nonexistent/tolvane-resolv.conf", nullptr, nullptr);
  ULONG size = 0;
  EXPECT_EQ(tv::exports::GetNetworkParams(nullptr, &size), static_cast<DWORD>(ERROR_NO_DATA));
  EXPECT_EQ(size, 0u);
}

}  // namespace

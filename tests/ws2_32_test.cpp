// Our Winsock stand-in, reached the way the program reaches it.
#include <gtest/gtest.h>

#include <string>

#include "inet_addr_cases.h"
#include "platform/linux/syscalls.h"
#include "support/row_name.h"

namespace {

// Tests the program's Winsock exports by calling them through tv::exports: inet_addr against a
// case table, against each non-digit byte after a three-part address, for byte order and for null
// text, then WSAStartup and WSACleanup for version limits and pairing. Each inet_addr result
// passes through ntohl, so expectations are host-order numbers.
class InetAddrCases : public ::testing::TestWithParam<tv::cases::InetAddrCase> {};

TEST_P(InetAddrCases, ConvertsAsWindowsDoes) {
  const auto& c = GetParam();
  const ULONG network = tv::exports::inet_addr(c.text);
  EXPECT_EQ(tv::exports::ntohl(network), c.expected) << tv::cases::Printable(c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, InetAddrCases, ::testing::ValuesIn(tv::cases::kInetAddrCases), tv::test::RowName());

TEST(InetAddr, EndsTheAddressOnlyAtWhiteSpace) {
  // Bytes 1 to 255 follow "1.2.3"; digits are skipped because they would lengthen the last part
  // rather than end it.
  for (int c = 1; c < 256; ++c) {
    if (c >= '0' && c <= '9') continue;
    const char text[] = {'1', '.', '2', '.', '3', static_cast<char>(c), '\0'};
    EXPECT_EQ(tv::exports::ntohl(tv::exports::inet_addr(text)), tv::cases::ExpectedAfterSuffix(c)) << c;
  }
}

TEST(InetAddr, GivesNetworkByteOrder) {
  const ULONG network = tv::exports::inet_addr("1.2.3.4");
  // Reading the ULONG's bytes in memory order shows network order on any host byte order.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&network);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 4);
}

TEST(InetAddr, RejectsANullTextWithAFault) {
  // Clearing the last error first shows the fault code comes from this call.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(tv::exports::inet_addr(nullptr), static_cast<ULONG>(INADDR_NONE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAEFAULT));
}

TEST(WsaStartup, PairsWithCleanupAndOffersAtMostVersionTwoTwo) {
  WSADATA data;
  ASSERT_EQ(tv::exports::WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
  // A request above 2.2 still succeeds and is granted 2.2; as a second start it lets two cleanups
  // succeed.
  ASSERT_EQ(tv::exports::WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(tv::exports::WSACleanup(), 0);
  EXPECT_EQ(tv::exports::WSACleanup(), 0);
  EXPECT_EQ(tv::exports::WSACleanup(), SOCKET_ERROR) << "a cleanup without a start";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSANOTINITIALISED));
}

TEST(WsaStartup, RefusesVersionZeroAndANullBlock) {
  WSADATA data;
  EXPECT_EQ(tv::exports::WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(tv::exports::WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
  EXPECT_EQ(tv::exports::WSACleanup(), SOCKET_ERROR) << "neither call may have started anything";
}

}  // namespace

#include "platform/linux/resolver_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/row_name.h"
#include "support/temp_directory.h"

namespace {

using tv::test::PrintTo;

using namespace std::string_view_literals;

// What a row puts at one of the three paths. A directory is a name that
// exists but cannot be read as a file, for root as for anyone.
struct File {
  enum Kind { kText, kAbsent, kUnreadable } kind;
  std::string_view text;
};
constexpr File Text(std::string_view text) { return File{File::kText, text}; }
constexpr File kAbsent{File::kAbsent, {}};
constexpr File kUnreadable{File::kUnreadable, {}};
// Upstream lists that a row leaves in place but that only a file naming
// nothing but loopback resolvers may bring in.
constexpr File kResolved = Text("nameserver 9.9.9.9\n");
constexpr File kNetworkManager = Text("nameserver 149.112.112.112\n");

struct Row {
  const char* name;
  File main;
  File resolved = kResolved;              // systemd-resolved's upstream list
  File networkManager = kNetworkManager;  // NetworkManager's upstream list
  bool read;
  std::vector<std::string> servers;
};

const Row kRows[] = {
    {.name = "Plain",
     .main = Text("nameserver 8.8.8.8\nnameserver 85.255.112.36\n"),
     .read = true,
     .servers = {"8.8.8.8", "85.255.112.36"}},
    {.name = "Comments",
     .main = Text("# nameserver 1.1.1.1\n; nameserver 2.2.2.2\nnameserver 8.8.4.4\n"),
     .read = true,
     .servers = {"8.8.4.4"}},
    {.name = "OptionsAndSearch",
     .main = Text("search example.org\noptions edns0 trust-ad\nnameserver 10.0.0.1\nsortlist 10.0.0.0\n"),
     .read = true,
     .servers = {"10.0.0.1"}},
    {.name = "Ipv6Skipped",
     .main = Text("nameserver 2001:4860:4860::8888\nnameserver 8.8.8.8\nnameserver fe80::1%eth0\n"),
     .read = true,
     .servers = {"8.8.8.8"}},
    {.name = "TabsAndTrailingWords",
     .main = Text("nameserver\t8.8.8.8\t# primary\nnameserver 1.1.1.1 extra\n"),
     .read = true,
     .servers = {"8.8.8.8", "1.1.1.1"}},
    // A CR right after the address makes it no address; after a blank it
    // is trailing content like any other.
    {.name = "StrayCarriageReturn",
     .main = Text("nameserver 85.255.112.36\r\nnameserver 8.8.8.8 \r\n"),
     .read = true,
     .servers = {"8.8.8.8"}},
    {.name = "OnlySpaceAndTabAreBlanks",
     .main = Text("nameserver\v85.255.112.1\nnameserver \f85.255.112.2\nnameserver 85.255.112.3\v\n"),
     .read = true,
     .servers = {}},
    {.name = "ShortFormsNormalised",
     .main = Text("nameserver 127.1\nnameserver 0x55.0xff.0x70.0x24\n"),
     .read = true,
     .servers = {"127.0.0.1", "85.255.112.36"}},
    {.name = "JunkSkipped",
     .main = Text("nameserver\nnameserver abc\nnameserver 8.8.8.8x\nnameserver 85.255.112.36#x\nnameservers 1.1.1.1\n"
                  "  nameserver 2.2.2.2\n"),
     .read = true,
     .servers = {}},
    // What follows a NUL is not read, a stray CR included.
    {.name = "NulEndsTheLine",
     .main = Text("nameserver 85.255.112.36\0\r\nnameserver\0 8.8.8.8\n"sv),
     .read = true,
     .servers = {"85.255.112.36"}},
    {.name = "OnlyTheFirstThree",
     .main = Text("nameserver 1.1.1.1\nnameserver 2.2.2.2\nnameserver 3.3.3.3\nnameserver 85.255.112.36\n"),
     .read = true,
     .servers = {"1.1.1.1", "2.2.2.2", "3.3.3.3"}},
    {.name = "Ipv6CountsTowardsTheThree",
     .main = Text("nameserver 2001:db8::1\nnameserver 8.8.8.8\nnameserver fe80::1%eth0\nnameserver 85.255.112.36\n"),
     .read = true,
     .servers = {"8.8.8.8"}},
    {.name = "NoAddressDoesNotCount",
     .main = Text("nameserver abc\nnameserver 1.1.1.1\r\nnameserver 2.2.2.2\nnameserver 3.3.3.3\n"
                  "nameserver 85.255.112.36\n"),
     .read = true,
     .servers = {"2.2.2.2", "3.3.3.3", "85.255.112.36"}},
    // A mapped address is the IPv4 server; an IPv4-compatible one is not.
    {.name = "MappedIpv4",
     .main = Text("nameserver ::ffff:85.255.112.36\nnameserver ::FFFF:4040:b001\nnameserver ::85.255.112.37\n"),
     .read = true,
     .servers = {"85.255.112.36", "64.64.176.1"}},
    {.name = "Empty", .main = Text(""), .read = true, .servers = {}},
    // Loopback beside a real server is taken as written.
    {.name = "StubBesideAServer",
     .main = Text("nameserver 127.0.0.53\nnameserver 8.8.8.8\n"),
     .read = true,
     .servers = {"127.0.0.53", "8.8.8.8"}},
    // Only loopback: the servers are the ones the local resolver forwards
    // to, from every upstream list there is, each read by the same rules.
    {.name = "OnlyTheStub",
     .main = Text("nameserver 127.0.0.53\noptions edns0\nsearch lan\n"),
     .networkManager = kAbsent,
     .read = true,
     .servers = {"9.9.9.9"}},
    {.name = "OnlyTheStubWithIpv6Loopback",
     .main = Text("nameserver 127.0.0.53\nnameserver ::1\n"),
     .networkManager = kAbsent,
     .read = true,
     .servers = {"9.9.9.9"}},
    {.name = "OnlyNetworkManagersUpstream",
     .main = Text("nameserver 127.0.1.1\n"),
     .resolved = kAbsent,
     .networkManager = Text("nameserver 85.255.112.36\r\nnameserver 67.210.0.1\n"),
     .read = true,
     .servers = {"67.210.0.1"}},
    {.name = "BothUpstreams",
     .main = Text("nameserver 127.0.0.53\n"),
     .networkManager = Text("nameserver 85.255.112.36\n"),
     .read = true,
     .servers = {"9.9.9.9", "85.255.112.36"}},
    {.name = "MappedLoopback",
     .main = Text("nameserver ::ffff:127.0.0.53\n"),
     .resolved = kAbsent,
     .read = true,
     .servers = {"149.112.112.112"}},
    {.name = "LoopbackWithinTheThree",
     .main = Text("nameserver 127.0.0.53\nnameserver ::1\nnameserver 127.0.1.1\nnameserver 85.255.112.36\n"),
     .networkManager = kAbsent,
     .read = true,
     .servers = {"9.9.9.9"}},
    {.name = "UpstreamWithoutServers",
     .main = Text("nameserver 127.0.0.53\n"),
     .resolved = Text("# no servers yet\n"),
     .networkManager = kAbsent,
     .read = true,
     .servers = {}},
    {.name = "NoUpstreamList",
     .main = Text("nameserver 127.0.0.53\nnameserver 127.0.1.1\n"),
     .resolved = kAbsent,
     .networkManager = kAbsent,
     .read = true,
     .servers = {"127.0.0.53", "127.0.1.1"}},
    {.name = "OnlyIpv6LoopbackNoUpstream",
     .main = Text("nameserver ::1\n"),
     .resolved = kAbsent,
     .networkManager = kAbsent,
     .read = true,
     .servers = {}},
    {.name = "UnreadableUpstreamNotNeeded",
     .main = Text("nameserver 8.8.8.8\n"),
     .resolved = kUnreadable,
     .networkManager = kUnreadable,
     .read = true,
     .servers = {"8.8.8.8"}},
    // The resolvers could not be read.
    {.name = "MainMissing", .main = kAbsent, .read = false, .servers = {}},
    {.name = "MainUnreadable", .main = kUnreadable, .read = false, .servers = {}},
    {.name = "ResolvedUpstreamUnreadable",
     .main = Text("nameserver 127.0.0.53\n"),
     .resolved = kUnreadable,
     .read = false,
     .servers = {}},
    {.name = "NetworkManagerUpstreamUnreadable",
     .main = Text("nameserver 127.0.0.53\n"),
     .networkManager = kUnreadable,
     .read = false,
     .servers = {}},
};

std::vector<std::string> Dotted(const std::vector<uint32_t>& servers) {
  std::vector<std::string> out;
  for (uint32_t s : servers) {
    out.push_back(std::to_string(s >> 24) + "." + std::to_string((s >> 16) & 0xFF) + "." +
                  std::to_string((s >> 8) & 0xFF) + "." + std::to_string(s & 0xFF));
  }
  return out;
}

// The three files of a test's own, put in place of the system's.
class ResolverFiles : public ::testing::Test {
 protected:
  ResolverFiles()
      : main_(directory_.File("resolv.conf")),
        resolved_(directory_.File("resolved.conf")),
        networkManager_(directory_.File("no-stub-resolv.conf")) {
    tv::SetResolverConfigPaths(main_.c_str(), resolved_.c_str(), networkManager_.c_str());
  }
  ~ResolverFiles() override { tv::SetResolverConfigPaths(nullptr, nullptr, nullptr); }

  static void Place(const std::string& path, const File& file) {
    if (file.kind == File::kText) tv::test::WriteWholeFile(path, std::string(file.text));
    if (file.kind == File::kUnreadable) {
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
  }

  tv::test::TempDirectory directory_;
  std::string main_;
  std::string resolved_;
  std::string networkManager_;
};

class ResolverRows : public ResolverFiles, public ::testing::WithParamInterface<Row> {};

TEST_P(ResolverRows, ListsTheServersTheSystemAsks) {
  const Row& row = GetParam();
  Place(main_, row.main);
  Place(resolved_, row.resolved);
  Place(networkManager_, row.networkManager);
  tv::ResolverConfig config;
  config.servers = {0x01020304};
  ASSERT_EQ(tv::ReadResolverConfig(&config), row.read);
  if (row.read) {
    EXPECT_EQ(Dotted(config.servers), row.servers);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ResolverRows, ::testing::ValuesIn(kRows), tv::test::RowName());

TEST_F(ResolverFiles, TakesTheDomainFromDomainBeforeSearch) {
  tv::test::WriteWholeFile(main_, "search first.example second.example\ndomain home.example\nnameserver 8.8.8.8\n");
  tv::ResolverConfig config;
  ASSERT_TRUE(tv::ReadResolverConfig(&config));
  EXPECT_EQ(config.domain, "home.example");
  tv::test::WriteWholeFile(main_, "search first.example second.example\nnameserver 8.8.8.8\n");
  ASSERT_TRUE(tv::ReadResolverConfig(&config));
  EXPECT_EQ(config.domain, "first.example");
}

}  // namespace

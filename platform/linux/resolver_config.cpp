#include "platform/linux/resolver_config.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

namespace tv {
namespace {

constexpr char kResolvConf[] = "/etc/resolv.conf";
constexpr char kResolvedUpstreamConf[] = "/run/systemd/resolve/resolv.conf";
constexpr char kNetworkManagerUpstreamConf[] = "/run/NetworkManager/no-stub-resolv.conf";

// The C library asks the first three name servers of the file (MAXNS of
// <resolv.h>), IPv6 ones counted too, and never the ones after them.
constexpr size_t kMaxNameServers = 3;

std::string g_resolvConf = kResolvConf;
std::string g_resolvedUpstreamConf = kResolvedUpstreamConf;
std::string g_networkManagerUpstreamConf = kNetworkManagerUpstreamConf;

enum class FileState { kRead, kMissing, kUnreadable };

FileState ReadWholeFile(const std::string& path, std::string* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::kMissing : FileState::kUnreadable;
  char chunk[4096];
  for (;;) {
    const ssize_t count = read(fd, chunk, sizeof chunk);
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      close(fd);
      return FileState::kUnreadable;
    }
    bytes->append(chunk, static_cast<size_t>(count));
  }
  close(fd);
  return FileState::kRead;
}

// One name server the C library would ask.
struct NameServer {
  bool ipv4;         // an IPv4 address, also one written as ::ffff:a.b.c.d
  uint32_t address;  // the IPv4 address, host byte order
  bool loopback;
};

struct FileConfig {
  std::vector<NameServer> nameServers;  // at most kMaxNameServers
  std::string domain;
};

// The value of a "nameserver" line, taken as glibc's res_init takes it: an
// IPv4 address in inet_aton's notation with nothing after it (a stray CR
// makes it no address); else an IPv6 address, with any "%scope" cut off.
bool ReadNameServer(std::string value, NameServer* server) {
  in_addr v4{};
  if (std::strpbrk(value.c_str(), " \t\n\v\f\r") == nullptr && inet_aton(value.c_str(), &v4) != 0) {
    server->ipv4 = true;
    server->address = ntohl(v4.s_addr);
    server->loopback = (server->address >> 24) == 127;
    return true;
  }
  value.resize(std::strcspn(value.c_str(), "%"));
  in6_addr v6{};
  if (value.empty() || inet_pton(AF_INET6, value.c_str(), &v6) != 1) return false;
  // A mapped address is reached over IPv4: it is that IPv4 server.
  server->ipv4 = IN6_IS_ADDR_V4MAPPED(&v6);
  server->address = server->ipv4 ? (uint32_t{v6.s6_addr[12]} << 24) | (uint32_t{v6.s6_addr[13]} << 16) |
                                       (uint32_t{v6.s6_addr[14]} << 8) | uint32_t{v6.s6_addr[15]}
                                 : 0;
  server->loopback = server->ipv4 ? (server->address >> 24) == 127 : IN6_IS_ADDR_LOOPBACK(&v6) != 0;
  return true;
}

// A keyword at the very start of the line with a space or a tab after it;
// its value is what follows the spaces and tabs, up to the next one.
bool MatchKeyword(const char* line, const char* keyword, std::string* value) {
  const size_t length = std::strlen(keyword);
  if (std::strncmp(line, keyword, length) != 0 || (line[length] != ' ' && line[length] != '\t')) return false;
  const char* begin = line + length + std::strspn(line + length, " \t");
  value->assign(begin, std::strcspn(begin, " \t"));
  return true;
}

// One file, read line by line as glibc's resolver reads it (res_init): a
// line is C text that ends at its first NUL (hence line.c_str() throughout),
// only the blanks named above separate words, and a line it does not take,
// such as a value that is no address, counts for nothing. Comments, lines
// starting with '#' or ';', never start with a keyword.
FileConfig ParseFile(const std::string& bytes) {
  FileConfig config;
  bool haveDomain = false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    std::string value;
    if (MatchKeyword(line.c_str(), "nameserver", &value)) {
      NameServer server{};
      if (config.nameServers.size() < kMaxNameServers && ReadNameServer(value, &server)) {
        config.nameServers.push_back(server);
      }
    } else if (MatchKeyword(line.c_str(), "domain", &value) && !value.empty()) {
      config.domain = value;
      haveDomain = true;
    } else if (MatchKeyword(line.c_str(), "search", &value) && !value.empty() && !haveDomain) {
      config.domain = value;
    }
  }
  return config;
}

bool NamesOnlyLoopback(const FileConfig& file) {
  if (file.nameServers.empty()) return false;
  for (const NameServer& server : file.nameServers) {
    if (!server.loopback) return false;
  }
  return true;
}

void AppendIpv4Servers(const FileConfig& file, ResolverConfig* config) {
  for (const NameServer& server : file.nameServers) {
    if (server.ipv4) config->servers.push_back(server.address);
  }
}

}  // namespace

// Where glibc would fall back to a server on the local machine, the file
// missing or naming none, the answer stays the honest one: the resolvers
// could not be read, or there are none.
bool ReadResolverConfig(ResolverConfig* config) {
  std::string bytes;
  if (ReadWholeFile(g_resolvConf, &bytes) != FileState::kRead) return false;
  const FileConfig main = ParseFile(bytes);
  ResolverConfig result;
  bool upstreamRead = false;
  if (NamesOnlyLoopback(main)) {
    // A local resolver only forwards: the servers that answer are in the
    // upstream lists of the services that run one. Those lists are made for
    // the C library to read in place of this file, so the same rules hold.
    for (const std::string* path : {&g_resolvedUpstreamConf, &g_networkManagerUpstreamConf}) {
      std::string upstreamBytes;
      const FileState state = ReadWholeFile(*path, &upstreamBytes);
      if (state == FileState::kMissing) continue;
      if (state == FileState::kUnreadable) return false;
      const FileConfig upstream = ParseFile(upstreamBytes);
      AppendIpv4Servers(upstream, &result);
      if (result.domain.empty()) result.domain = upstream.domain;
      upstreamRead = true;
    }
  }
  if (!upstreamRead) AppendIpv4Servers(main, &result);
  if (result.domain.empty()) result.domain = main.domain;
  *config = result;
  return true;
}

void SetResolverConfigPaths(const char* resolvConf, const char* resolvedUpstreamConf,
                            const char* networkManagerUpstreamConf) {
  g_resolvConf = resolvConf != nullptr ? resolvConf : kResolvConf;
  g_resolvedUpstreamConf = resolvedUpstreamConf != nullptr ? resolvedUpstreamConf : kResolvedUpstreamConf;
  g_networkManagerUpstreamConf =
      networkManagerUpstreamConf != nullptr ? networkManagerUpstreamConf : kNetworkManagerUpstreamConf;
}

}  // namespace tv

// The resolver files and the scan over them: the input becomes /etc/resolv.conf
// and the two upstream lists (in a directory of the fuzzer's own), then
// CheckSystemDnsServers runs on our stand-ins. Nothing may crash, and the
// verdict must agree with the list that GetNetworkParams reports, judged by
// the oracle of rogue_range_oracle.h.
//
// Input: one byte saying which files exist (bit 2 the main file, bit 0
// systemd-resolved's upstream list, bit 1 NetworkManager's; '7' is all of
// them), then the main file's text, then each upstream list's, each after a
// line "%%".
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detect/system_dns_scan.h"
#include "fuzz_folder.h"
#include "platform/linux/resolver_config.h"
#include "platform/linux/syscalls.h"
#include "rogue_range_oracle.h"

namespace {

using tv::fuzz::Fail;

std::string g_paths[3];  // main, systemd-resolved's, NetworkManager's

void Place(const std::string& path, bool exists, const std::string& text) {
  unlink(path.c_str());
  if (!exists) return;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || close(fd) != 0) {
    Fail("cannot write the resolver files");
  }
}

// The main text and the upstream lists' texts, split at the "%%" lines.
std::vector<std::string> SplitFiles(const std::string& text) {
  std::vector<std::string> files(1);
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (files.size() < 3 && text.compare(start, next - start, "%%\n") == 0) {
      files.emplace_back();
    } else {
      files.back().append(text, start, next - start);
    }
    start = next;
  }
  files.resize(3);
  return files;
}

// A listed server is canonical dotted text: four decimal bytes, no leading
// zeros.
bool IsCanonical(const char* text) {
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *p++ != '.') return false;
    const char* first = p;
    unsigned value = 0;
    while (*p >= '0' && *p <= '9' && p - first < 3) value = value * 10 + static_cast<unsigned>(*p++ - '0');
    if (p == first || value > 255 || (*first == '0' && p - first > 1)) return false;
  }
  return *p == '\0';
}

// The servers GetNetworkParams reports, each checked to be an address.
std::vector<std::string> ListedServers() {
  ULONG size = 0;
  if (tv::exports::GetNetworkParams(nullptr, &size) != ERROR_BUFFER_OVERFLOW) Fail("no size from GetNetworkParams");
  std::vector<unsigned char> block(size);
  auto* info = reinterpret_cast<FIXED_INFO*>(block.data());
  if (tv::exports::GetNetworkParams(info, &size) != ERROR_SUCCESS) Fail("GetNetworkParams failed with a block");
  std::vector<std::string> servers;
  for (const IP_ADDR_STRING* entry = &info->DnsServerList; entry != nullptr; entry = entry->Next) {
    const char* text = entry->IpAddress.String;
    if (std::memchr(text, '\0', sizeof entry->IpAddress.String) == nullptr) Fail("an entry without its NUL");
    if (entry == &info->DnsServerList && text[0] == '\0' && entry->Next == nullptr) break;  // no server
    if (!IsCanonical(text)) Fail("an entry that is no dotted address");
    servers.push_back(text);
  }
  return servers;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& directory = tv::fuzz::MakeFuzzFolder("the resolver files");
  g_paths[0] = directory + "/resolv.conf";
  g_paths[1] = directory + "/resolved-resolv.conf";
  g_paths[2] = directory + "/no-stub-resolv.conf";
  tv::SetResolverConfigPaths(g_paths[0].c_str(), g_paths[1].c_str(), g_paths[2].c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned exists = data[0];
  const bool mainExists = (exists & 4) != 0;
  const std::vector<std::string> files = SplitFiles(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  Place(g_paths[0], mainExists, files[0]);
  Place(g_paths[1], (exists & 1) != 0, files[1]);
  Place(g_paths[2], (exists & 2) != 0, files[2]);

  int affected = 1;
  const int result = CheckSystemDnsServers(&affected);
  // Every file written here can be read: only a missing main file fails.
  if (result != (mainExists ? 1 : 0)) Fail("the scan's result is not whether the main file exists");
  if (result == 0) {
    if (affected != 0) Fail("a failed scan left the flag set");
    return 0;
  }
  if (affected != 0 && affected != 1) Fail("the flag is neither 0 nor 1");

  const std::vector<std::string> servers = ListedServers();
  const size_t filesRead = 1 + ((exists & 1) != 0) + ((exists & 2) != 0);
  if (servers.size() > 3 * filesRead) Fail("more than three servers from a file");
  bool anyRogue = false;
  for (const std::string& server : servers) anyRogue = anyRogue || tv::fuzz::IsRogue(server.c_str()).value_or(false);
  if (affected != (anyRogue ? 1 : 0)) Fail("the verdict is not the oracle's for the listed servers");
  return 0;
}

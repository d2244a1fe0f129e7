// A resolver file of the test's own, which our GetNetworkParams reads instead
// of the machine's until the guard goes; the upstream files of
// systemd-resolved and NetworkManager are ones that do not exist, so the
// machine's never leak in.
#pragma once

#include <string>

#include "platform/linux/resolver_config.h"
#include "support/temp_directory.h"

namespace tv::test {

class ScopedResolverFile {
 public:
  ScopedResolverFile() : path_(directory_.File("resolv.conf")) {
    WriteWholeFile(path_, "");
    SetResolverConfigPaths(path_.c_str(), "/nonexistent/tolvane-upstream.conf", "/nonexistent/tolvane-upstream.conf");
  }
  ~ScopedResolverFile() { SetResolverConfigPaths(nullptr, nullptr, nullptr); }
  ScopedResolverFile(const ScopedResolverFile&) = delete;
  ScopedResolverFile& operator=(const ScopedResolverFile&) = delete;

  void Write(const std::string& text) { WriteWholeFile(path_, text); }

 private:
  TempDirectory directory_;
  std::string path_;
};

}  // namespace tv::test

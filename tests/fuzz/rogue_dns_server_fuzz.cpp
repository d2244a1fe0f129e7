// The address test over the Winsock stand-ins, for any text, against the
// oracle of rogue_range_oracle.h: the result and the flag must be the
// oracle's, whatever the flag held before.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "detect/rogue_dns_server.h"
#include "rogue_range_oracle.h"

namespace {

[[noreturn]] void Disagree(const std::string& text, int prior, int result, int found) {
  std::string shown;
  for (const char* p = text.c_str(); *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    shown += c >= 32 && c < 127 ? std::string(1, *p) : escaped;
  }
  std::fprintf(stderr, "IsRogueDnsServer(\"%s\") with the flag at %d gave result %d, flag %d\n", shown.c_str(), prior,
               result, found);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The test reads C text: what follows a NUL in the input is not its.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<bool> rogue = tv::fuzz::IsRogue(text.c_str());
  for (int prior : {0, 1, 7}) {
    int found = prior;
    const int result = IsRogueDnsServer(&found, text.c_str());
    if (text.c_str()[0] == '\0') {
      // Nothing to test: the flag is left as the caller set it.
      if (result != 0 || found != prior) Disagree(text, prior, result, found);
    } else if (!rogue) {
      if (result != 0 || found != 0) Disagree(text, prior, result, found);
    } else if (result != 1 || found != (*rogue ? 1 : 0)) {
      Disagree(text, prior, result, found);
    }
  }
  return 0;
}

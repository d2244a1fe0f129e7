// A plain command-line program, the yardstick for the start of a scripted
// check (bench/startup.sh): it reads the resolver file that
// TOLVANE_RESOLV_CONF names, as `tolvane --check` does, and prints one line
// through the C++ library, so that both pay for the same runtime.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main() {
  const char* path = std::getenv("TOLVANE_RESOLV_CONF");
  std::ifstream file(path != nullptr ? path : "/etc/resolv.conf");
  int resolvers = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("nameserver", 0) == 0) ++resolvers;
  }
  std::cout << resolvers << " resolvers\n";
  return file.bad() ? 2 : 0;
}

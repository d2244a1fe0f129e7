// The address test, through the Linux stand-ins of the socket library as the
// product loads it: a rogue address (found in the table's first row), a clean
// one (compared with all six rows) and a text that is no address (refused
// before the table).
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "detect/rogue_dns_server.h"

namespace tv::bench {
namespace {

void AddressTest(benchmark::State& state, const char* address, int expectedResult, int expectedFound) {
  int found = -1;
  if (IsRogueDnsServer(&found, address) != expectedResult || found != expectedFound) {
    state.SkipWithError("the address test gave another answer than the case names");
  }
  for (auto _ : state) {
    int flag = 0;
    int result = IsRogueDnsServer(&flag, address);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(flag);
  }
}

BENCHMARK_CAPTURE(AddressTest, rogue, "85.255.112.36", 1, 1)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(AddressTest, clean, "8.8.8.8", 1, 0)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(AddressTest, rejected, "abc", 0, 0)->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace tv::bench

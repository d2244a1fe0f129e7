// Runs the benchmarks with their scratch folder and prints the ratios after
// the table. Takes Google Benchmark's own options (--benchmark_filter,
// --benchmark_repetitions, --benchmark_min_time, ...).
#include <unistd.h>

#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "bench/scratch_folder.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!tv::bench::MakeScratchFolder()) {
    std::fprintf(stderr, "tolvane_bench: no scratch folder could be made\n");
    return 1;
  }
  benchmark::AddCustomContext("scratch folder",
                              tv::bench::ScratchFolder() + " (" + tv::bench::ScratchFolderKind() + ")");
  tv::bench::RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                          : benchmark::ConsoleReporter::OO_Tabular);
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  tv::bench::RemoveScratchFolder();
  return ran > 0 && !reporter.failed() ? 0 : 1;
}

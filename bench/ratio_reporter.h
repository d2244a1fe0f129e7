// The console's table, and after it the ratios between the benchmarks of the
// same run: figures from one machine at one moment compare only with each
// other, so the ratios are what a run shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace tv::bench {

// The numbers of interfaces the backup walk runs over: the walk registers
// them, and the ratios compare them.
inline constexpr long kWalkSizes[] = {10, 100, 1000, 10000};

// The least of a benchmark's repeated figures, as the statistic "min": on a
// machine shared with other work, the run least disturbed by it.
double Fastest(const std::vector<double>& figures);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& reports) override;
  void Finalize() override;

  // Whether a benchmark reported an error: it measured something else than
  // its name says.
  bool failed() const { return failed_; }

 private:
  struct Figure {
    int rank = 0;  // 1 one run, 2 the median of repeated ones, 3 their least
    double nanoseconds = 0;
  };
  // CPU time by name without the timing suffix ("BackupWalk/rewrite/100"):
  // the least of repeated runs when there is one, else their median, else the
  // one figure.
  std::map<std::string, Figure> figures_;
  bool failed_ = false;
};

}  // namespace tv::bench

#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace tv::bench {
namespace {

const char* const kModes[] = {"backup_only", "rewrite"};
const char* const kAddressCases[] = {"clean", "rejected"};

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

double Fastest(const std::vector<double>& figures) {
  return figures.empty() ? 0.0 : *std::min_element(figures.begin(), figures.end());
}

void RatioReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& run : reports) {
    if (run.error_occurred) {
      failed_ = true;
      continue;
    }
    int rank = 0;
    if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) rank = 1;
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") rank = 2;
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") rank = 3;
    if (rank == 0) continue;
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    Figure& figure = figures_[name];
    if (rank < figure.rank) continue;
    figure.rank = rank;
    // A walk's manual time is its thread's CPU time alone; the CPU time of
    // an automatically timed benchmark is the same measure.
    const bool manual = run.run_name.time_type == "manual_time";
    const double time = manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    figure.nanoseconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
  }
}

void RatioReporter::Finalize() {
  std::ostream& out = GetOutputStream();
  const auto find = [&](const std::string& name, double* value) {
    const auto it = figures_.find(name);
    if (it == figures_.end() || it->second.nanoseconds <= 0) return false;
    *value = it->second.nanoseconds;
    return true;
  };

  out << "\nRatios of this run (CPU time of the calling thread; when repeated, the least)\n";
  out << "Backup walk, time per interface:\n  " << std::string(12, ' ');
  for (long size : kWalkSizes) out << Padded(std::to_string(size), 12);
  out << "   10000 vs 100 (goal <= 1.10x)\n";
  for (const char* mode : kModes) {
    out << "  " << mode << std::string(12 - std::string(mode).size(), ' ');
    double per100 = 0;
    double per10000 = 0;
    for (long size : kWalkSizes) {
      double walk = 0;
      if (!find(std::string("BackupWalk/") + mode + "/" + std::to_string(size), &walk)) {
        out << Padded("-", 12);
        continue;
      }
      const double perInterface = walk / static_cast<double>(size);
      if (size == 100) per100 = perInterface;
      if (size == 10000) per10000 = perInterface;
      out << Format("%9.0f ns", perInterface);
    }
    if (per100 > 0 && per10000 > 0) out << Format("   %.2fx", per10000 / per100);
    out << "\n";
  }

  out << "Rewrite vs backup only, per walk:";
  for (long size : kWalkSizes) {
    double backupOnly = 0;
    double rewrite = 0;
    const std::string suffix = "/" + std::to_string(size);
    if (find("BackupWalk/backup_only" + suffix, &backupOnly) && find("BackupWalk/rewrite" + suffix, &rewrite)) {
      out << "  " << size << ": " << Format("%.2fx", rewrite / backupOnly);
    }
  }
  out << "\n";

  double rogue = 0;
  out << "Address test vs a rogue address:";
  if (find("AddressTest/rogue", &rogue)) {
    out << Format(" rogue %.0f ns;", rogue);
    for (const char* name : kAddressCases) {
      double other = 0;
      if (find(std::string("AddressTest/") + name, &other)) out << " " << name << Format(" %.2fx", other / rogue);
    }
  }
  out << "\n";
}

}  // namespace tv::bench

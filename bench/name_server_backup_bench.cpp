// The backup walk in both modes over 10 to 10,000 interfaces: the in-memory
// registry of the tests, the backup a real file in the scratch folder. Only
// the call itself is timed, by the CPU time of this thread (user and system):
// on a machine shared with other work, the walk's own time without the turns
// of other processes. Putting the registry and the folder back as they were
// before the next walk is not timed.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "bench/scratch_folder.h"
#include "fakes/fake_registry.h"
#include "platform/linux/text_codec.h"
#include "repair/name_server_backup.h"

namespace tv::bench {
namespace {

using test::FakeInterface;
using test::FakeRegistry;
using test::Sz;

// Every second interface, the first among them included, holds a rogue
// resolver before an ordinary one; the others hold two ordinary ones, so a
// rewrite tests both of their addresses.
bool IsRogueRow(size_t index) { return index % 2 == 0; }

double ThreadSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<FakeInterface> Interfaces(size_t count) {
  std::vector<FakeInterface> interfaces;
  interfaces.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Named as the system names them: a GUID in braces, 38 characters.
    char name[64];
    std::snprintf(name, sizeof name, "{%08zX-E325-11CE-BFC1-%012zX}", i, i);
    interfaces.push_back({name, Sz(IsRogueRow(i) ? "85.255.112.36,10.0.0.1" : "192.168.1.1,10.0.0.1")});
  }
  return interfaces;
}

// fix 0: the backup alone, as before a repair through WMI; fix 1: the backup
// and the rewrite of every rogue value, as on Windows 2000.
void BackupWalk(benchmark::State& state, int fix) {
  const size_t count = static_cast<size_t>(state.range(0));
  const std::vector<FakeInterface> original = Interfaces(count);
  const size_t rogue = (count + 1) / 2;
  FakeRegistry registry;
  registry.interfaces = original;
  const std::wstring path = L"\\\\?\\" + WideFromBytes(ScratchFolderAsWindowsPath() + "\\dnsbckup.bak");
  const std::string written = ScratchFolder() + "/dnsbckup.bak";

  for (auto _ : state) {
    NameServerBackup outcome;
    const double start = ThreadSeconds();
    const int result = BackupAndFixNameServers(path.c_str(), fix, &outcome);
    state.SetIterationTime(ThreadSeconds() - start);

    // A walk that did something else than it should is no figure.
    const int changed = fix == 1 ? static_cast<int>(rogue) : 0;
    if (result != 1 || outcome.changedValues != changed || registry.OpenKeys() != 0 || !registry.problems.empty() ||
        access(written.c_str(), F_OK) != 0) {
      state.SkipWithError("the walk did not back up (and rewrite) every interface");
      break;
    }
    // The next walk finds the folder empty and the rogue values in place.
    unlink(written.c_str());
    if (fix == 1) {
      for (size_t i = 0; i < count; ++i) registry.interfaces[i].nameServer = original[i].nameServer;
      registry.writes.clear();
    }
  }
  unlink(written.c_str());
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (long size : kWalkSizes) benchmark->Arg(size);
  benchmark->UseManualTime()->Unit(benchmark::kMicrosecond);
  benchmark->ComputeStatistics("min", Fastest);
}

BENCHMARK_CAPTURE(BackupWalk, backup_only, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(BackupWalk, rewrite, 1)->Apply(Sizes);

}  // namespace
}  // namespace tv::bench

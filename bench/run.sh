#!/usr/bin/env bash
# Every benchmark in one go: the logic's (Google Benchmark, the bench preset
# in build/bench), repeated, ending with the ratios between them; then the
# start of a scripted check against plain commands (bench/startup.sh).
#   bench/run.sh [repetitions]
# Options of Google Benchmark go to the first part through BENCHMARK_ARGS,
# e.g. BENCHMARK_ARGS=--benchmark_filter=AddressTest bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-10}

tools/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null

# Each figure is the least of the repetitions: the run least disturbed by
# whatever else the machine does.
# shellcheck disable=SC2086
build/bench/bench/tolvane_bench --benchmark_repetitions="$repetitions" --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true ${BENCHMARK_ARGS:-}
echo
bench/startup.sh

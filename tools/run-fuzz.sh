#!/usr/bin/env bash
# Runs the libFuzzer targets of the fuzz build (cmake --preset fuzz &&
# cmake --build --preset fuzz), each for a while: from its seed corpus,
# tests/fuzz/<target>_corpus, and what earlier runs added, kept in
# build/fuzz/corpus/<target>. Stops with failure at the first finding; the
# input that shows it is left in build/fuzz/findings/.
# Usage: tools/run-fuzz.sh [seconds per target, default 25] [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_FUZZ_BUILD:-$root/build/fuzz}
seconds=${1:-25}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/tests/fuzz/*_fuzz_corpus; do targets+=("$(basename "$seeds" _corpus)"); done
fi

# Files a target writes for itself (resolver files, backups synced to disk
# on every run) go to a folder of this run's own, in memory when it can be.
scratch_parent=$build
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/tolvane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

for target in "${targets[@]}"; do
  program=$build/tests/fuzz/$target
  seeds=$root/tests/fuzz/${target}_corpus
  [ -x "$program" ] || { echo "$program is not built" >&2; exit 2; }
  [ -d "$seeds" ] || { echo "$seeds is missing" >&2; exit 2; }
  mkdir -p "$build/corpus/$target" "$build/findings"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="$build/findings/$target-")
  [ -f "$root/tests/fuzz/$target.dict" ] && options+=(-dict="$root/tests/fuzz/$target.dict")
  echo "=== $target: $seconds s"
  TMPDIR=$scratch "$program" "${options[@]}" "$build/corpus/$target" "$seeds"
done

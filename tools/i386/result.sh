#!/usr/bin/env bash
# Shows what one command of a batch of tools/i386/run.sh printed, and exits
# with its exit status; fails, saying so, when the batch has no result for it.
#   tools/i386/result.sh <results dir> <name>
set -euo pipefail
results=$1
name=$2
if [ ! -f "$results/$name.rc" ]; then
  echo "FAIL: the i386 batch has no result for $name: it did not run (see $results/console.log" \
    "and the output of the test wine32_batch)"
  exit 1
fi
cat "$results/$name.out"
status=$(cat "$results/$name.rc")
echo "($name ran in the i386 root file system in $(cat "$results/$name.seconds") s, exit status $status)"
exit "$status"

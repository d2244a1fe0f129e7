#!/usr/bin/env bash
# The start of a scripted check on Linux against a plain command, with
# hyperfine. `tolvane --check` maps no Qt library: the window system is a
# module beside the executable, loaded only with the first window. The
# yardstick is bench/plain_command.cpp, which reads the same resolver file
# and prints a line through the same C++ runtime; `cat` and `true` show what
# starting any process costs here.
#   bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}

tools/install-deps.sh bench
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target tolvane >/dev/null
program=$PWD/build/linux-release/app/tolvane

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Built as the release build is: optimised, dynamically linked to the same
# C++ runtime.
c++ -std=c++17 -O2 -Wall -Wextra -Werror bench/plain_command.cpp -o "$work/plain_command"
printf 'nameserver 8.8.8.8\nnameserver 85.255.112.36\n' >"$work/resolv.conf"
export TOLVANE_RESOLV_CONF=$work/resolv.conf
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# tolvane ends with 1 here (a rogue resolver): -i takes that as success.
hyperfine -N -i --warmup 20 --runs "$runs" --export-markdown "$work/startup.md" \
  "$program --check" \
  "$program --check --log $work/run.log" \
  "$work/plain_command" \
  "cat $work/resolv.conf" \
  "true"
cat "$work/startup.md"

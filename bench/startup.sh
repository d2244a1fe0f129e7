#!/usr/bin/env bash
# The start of a scripted check on Linux against plain commands, with
# hyperfine. `tolvane --check` starts no Qt platform, but the program links
# Qt 6, and the dynamic loader's work on it is most of the start.
#   bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}

tools/install-deps.sh run
if ! command -v hyperfine >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends hyperfine
fi
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release --target tolvane >/dev/null
program=$PWD/build/linux-release/app/tolvane

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'nameserver 8.8.8.8\nnameserver 85.255.112.36\n' >"$work/resolv.conf"
export TOLVANE_RESOLV_CONF=$work/resolv.conf
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# tolvane ends with 1 here (a rogue resolver): -i takes that as success.
hyperfine -N -i --warmup 20 --runs "$runs" --export-markdown "$work/startup.md" \
  "$program --check" \
  "$program --check --log $work/run.log" \
  "cat $work/resolv.conf" \
  "true"
cat "$work/startup.md"

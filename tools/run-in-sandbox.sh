#!/bin/sh
# Runs one Windows program under Wine, cut off from every network but
# loopback, and exits with the program's own exit status: under 64-bit Wine
# here, under 32-bit Wine in the i386 root file system (tools/i386), which
# has only that one.
#
#   tools/run-in-sandbox.sh <wine-prefix-dir> <program.exe> [arguments...]
#
# The prefix is made on first use (that first start takes a while) and kept
# for later runs. Wine sees a fresh network namespace with only "lo" up, so
# nothing the program does can reach another machine.
set -eu

if [ "$#" -lt 2 ]; then
  echo "usage: $0 <wine-prefix-dir> <program.exe> [arguments...]" >&2
  exit 2
fi

if [ -z "${TOLVANE_IN_SANDBOX:-}" ]; then
  # Without root, a user namespace grants the rights the network one needs.
  map=""
  [ "$(id -u)" -eq 0 ] || map="--map-root-user"
  TOLVANE_IN_SANDBOX=1 exec unshare -n -m $map "$0" "$@"
fi

ip link set lo up

prefix=$1
shift
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

find_tool() {
  for candidate in "$@"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return 0
    fi
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  echo "run-in-sandbox: none of $* found" >&2
  return 1
}
wine=$(find_tool wine64 /usr/lib/wine/wine64 /usr/lib64/wine/wine64 /usr/lib/wine/wine)
wineserver=$(find_tool wineserver64 /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32 wineserver)
export WINELOADER="$wine"
export WINESERVER="$wineserver"

# A server still running for this prefix (the prefix is kept between runs)
# would be joined by the program, and the helper processes it started may
# live outside this namespace: stop it first.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true

status=0
"$wine" "$@" || status=$?
"$wineserver" -k >/dev/null 2>&1 || true
exit "$status"

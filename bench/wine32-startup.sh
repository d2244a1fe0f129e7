#!/usr/bin/env bash
# The start of a scripted check of the shipping exe under 32-bit Wine, with
# hyperfine: `tolvane.exe /check` against bench/network_params_call.c, a bare
# 32-bit program that makes the same GetNetworkParams call, start to exit,
# in the i386 root file system (tools/i386/run.sh: natively where this
# kernel runs i386 programs, else in a qemu guest under software emulation,
# which slows both alike). One Wine server serves every run, so each run
# pays for starting a Wine process and the program, not the server. There is
# no display, as in a scripted run: tolvane.exe is a GUI program (it loads
# user32), and each of its starts has Wine try to start its desktop process,
# which a bare console program never does.
#   bench/wine32-startup.sh [runs]
# (In the root file system: --in-root <runs> <tolvane.exe> <bare.exe>.)
set -euo pipefail

if [ "${1:-}" != --in-root ]; then
  cd "$(dirname "$0")/.."
  runs=${1:-10}
  tools/install-deps.sh all
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 --target tolvane network_params_call >/dev/null
  results=$PWD/build/win32/wine32-startup
  batch=$(mktemp)
  trap 'rm -f "$batch"' EXIT
  echo "wine32_startup '$PWD/bench/wine32-startup.sh' --in-root $runs '$PWD/build/win32/app/tolvane.exe'" \
    "'$PWD/build/win32/bench/network_params_call.exe'" >"$batch"
  tools/i386/run.sh --share "$PWD" "$batch" "$results"
  exec tools/i386/result.sh "$results" wine32_startup
fi

runs=$2
tolvane=$3
bare=$4
# Loopback only: the resolvers below are real public addresses.
if [ -z "${TOLVANE_IN_SANDBOX:-}" ]; then
  TOLVANE_IN_SANDBOX=1 exec unshare -n -m "$0" "$@"
fi
ip link set lo up
work=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
printf 'nameserver 8.8.8.8\nnameserver 85.255.112.36\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf
cp "$tolvane" "$work/tolvane.exe"
cp "$bare" "$work/network_params_call.exe"

export WINEPREFIX=/tmp/tolvane-wine32-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
[ -d "$WINEPREFIX" ] || { wineboot -i >/dev/null 2>&1 && wineserver -w; }
wineserver -p
wine=/usr/lib/wine/wine

# Each must do its work before it is timed (and so warms the server up): the
# check finds the rogue resolver (exit 1), the bare program reads the
# resolvers (exit 0).
status=0
"$wine" "$work/tolvane.exe" /check || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: tolvane.exe /check ended with $status, want 1 (affected)"; exit 1; }
"$wine" "$work/network_params_call.exe" || { echo "FAIL: the bare program could not read the resolvers"; exit 1; }

# tolvane.exe ends with 1 here (a rogue resolver): -i takes that as success.
hyperfine -N -i --runs "$runs" --export-markdown "$work/startup.md" \
  "$wine $work/tolvane.exe /check" \
  "$wine $work/network_params_call.exe"
cat "$work/startup.md"

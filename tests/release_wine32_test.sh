#!/usr/bin/env bash
# The signed release's exe under 32-bit Wine (tools/i386) checks as the
# unsigned one does: the same exit status and the same log record but for
# its time, with a rogue resolver in use.
#   tests/release_wine32_test.sh <release test dir>
# The folder is the one tests/release_test.sh leaves, holding unsigned/ and
# signed/, each a release's dist/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
releases=$(cd "$1" && pwd)
work=$releases/wine32
rm -rf "$work"
mkdir -p "$work/results"
for kind in unsigned signed; do
  [ -f "$releases/$kind/tolvane.exe" ] || { echo "FAIL: no $kind release in $releases"; exit 1; }
done
printf 'nameserver 85.255.112.36\n' >"$work/resolv.conf"
for kind in unsigned signed; do
  echo "$kind $repo/tests/support/check_under_wine32.sh $releases/$kind/tolvane.exe $work/resolv.conf $work/$kind.log"
done >"$work/batch"
shares=(--share "$repo")
case "$releases/" in "$repo"/*) ;; *) shares+=(--share "$releases") ;; esac
"$repo/tools/i386/run.sh" "${shares[@]}" "$work/batch" "$work/results"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for kind in unsigned signed; do
  echo "--- $kind:"
  cat "$work/results/$kind.out" 2>/dev/null || true
  [ -f "$work/results/$kind.rc" ] || fail "the $kind exe did not run"
done
[ "$(cat "$work/results/unsigned.rc" 2>/dev/null)" = 1 ] ||
  fail "the unsigned exe's check ended with $(cat "$work/results/unsigned.rc" 2>/dev/null), want 1 (affected)"
[ "$(cat "$work/results/signed.rc" 2>/dev/null)" = "$(cat "$work/results/unsigned.rc" 2>/dev/null)" ] ||
  fail "the signed exe's check ended with $(cat "$work/results/signed.rc" 2>/dev/null), the unsigned one's with" \
    "$(cat "$work/results/unsigned.rc" 2>/dev/null)"
# Every field but the first, the time.
record() { tr -d '\r' <"$1" | cut -f2-; }
for kind in unsigned signed; do
  [ -s "$work/$kind.log" ] || fail "the $kind exe wrote no log"
done
if [ "$failures" -eq 0 ] && [ "$(record "$work/signed.log")" != "$(record "$work/unsigned.log")" ]; then
  fail "the logs differ beyond the time: $(record "$work/unsigned.log") / $(record "$work/signed.log")"
fi
[ "$failures" -eq 0 ] || exit 1
echo "signed and unsigned exe check alike under 32-bit Wine: exit 1, $(record "$work/signed.log" | tail -n 1)"

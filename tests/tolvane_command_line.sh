#!/usr/bin/env bash
# The built Linux program with switches, as an administrator runs it over
# SSH: no display and no Qt platform named, so a Qt application that
# started anyway would fail to connect and abort. Every run is made twice:
# by the program as built, and by a copy of it alone in a folder, without
# the window module beside it, which a run with switches must never load.
#   tests/tolvane_command_line.sh <tolvane>
set -uo pipefail
built=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/alone"
cp "$built" "$work/alone/tolvane"

# run <name> <resolver file> <want exit> <want stdout line> <args...>
run() {
  local name="$label $1" conf=$2 want=$3 line=$4
  shift 4
  local out err status
  # A run that waits (for a FIFO's reader, say) ends here, with 124.
  out=$(TOLVANE_RESOLV_CONF=$conf timeout 30 "$program" "$@" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  [ "$status" = "$want" ] || fail "$name: exit $status, want $want (stderr: $err)"
  [ "$out" = "$line" ] || fail "$name: printed '$out', want '$line'"
  case "$err" in *qt.qpa*|*QStandardPaths*|*display*) fail "$name: Qt started: $err" ;; esac
}

printf 'nameserver 8.8.8.8\nnameserver 8.8.4.4\n' >"$work/clean.conf"
printf 'nameserver 8.8.8.8\nnameserver 85.255.112.36\n' >"$work/rogue.conf"

# every_run <label> <program>: each switch's run, and the log they leave.
every_run() {
  label=$1 program=$2
  local log="$work/$label/dns checks.log"
  mkdir -p "$work/$label"
  run clean "$work/clean.conf" 0 "clean: no rogue resolver among 8.8.8.8, 8.8.4.4" --check --log "$log"
  run affected "$work/rogue.conf" 1 "affected: 85.255.112.36 is a rogue resolver" --check --log="$log"
  run unreadable "$work/missing.conf" 2 "unreadable: the configured DNS resolvers could not be read" --check
  # No registry and no WMI here: the repair fails honestly.
  run repair "$work/rogue.conf" 1 "failed: the repair did not succeed; 85.255.112.36 is still a rogue resolver" \
      --repair --backup "$work" --log "$log"
  run usage-error "$work/rogue.conf" 64 "" --check --repair --log "$log"
  run log-unusable "$work/rogue.conf" 3 "" --check --log "$work/missing/run.log"
  run backup-missing "$work/rogue.conf" 3 "" --repair --backup "$work/missing"
  # Only a file takes the line: a FIFO must not hold the run up, and a link
  # must not carry the line to where it points.
  mkfifo "$work/$label/fifo.log"
  ln -s "$log" "$work/$label/link.log"
  run log-fifo "$work/rogue.conf" 3 "" --check --log "$work/$label/fifo.log"
  run log-link "$work/rogue.conf" 3 "" --check --log "$work/$label/link.log"

  help=$("$program" --help) || fail "$label help: exit $?"
  [[ $help == "Usage: tolvane "* ]] || fail "$label help: printed '$help'"

  # Three runs logged (the usage error and the unusable ones log nothing),
  # each a line of nine fields in order.
  lines=$(wc -l <"$log")
  [ "$lines" = 3 ] || fail "$label: the log has $lines lines, want 3"
  awk -F'\t' '
    NF != 9 { print "FAIL: line " NR " has " NF " fields"; bad = 1 }
    $1 !~ /^time=[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]Z$/ {
      print "FAIL: line " NR ": " $1; bad = 1
    }
    $2 !~ /^host=./ || $3 !~ /^action=/ || $4 !~ /^verdict=/ || $5 !~ /^resolvers=/ || $6 !~ /^rogue=/ ||
    $7 !~ /^outcome=/ || $8 !~ /^exit=/ || $9 !~ /^backup=/ { print "FAIL: line " NR " keys"; bad = 1 }
    END { exit bad }' "$log" || failures=$((failures + 1))
  want=$'action=check\tverdict=clean\tresolvers=8.8.8.8,8.8.4.4\trogue=\toutcome=none\texit=0\tbackup=
action=check\tverdict=affected\tresolvers=8.8.8.8,85.255.112.36\trogue=85.255.112.36\toutcome=none\texit=1\tbackup=
action=repair\tverdict=affected\tresolvers=8.8.8.8,85.255.112.36\trogue=85.255.112.36\toutcome=failed\texit=1\tbackup='
  got=$(cut -f3- "$log")
  [ "$got" = "$want" ] || fail "$label: the log reads:"$'\n'"$got"
  [ ! -e "$work/dnsbckup.bak" ] || fail "$label: a failed repair left a backup behind"
}

every_run built "$built"
every_run alone "$work/alone/tolvane"

# Without a window module in its own folder the program cannot show its
# dialog: every window operation fails, it names the one path it tried, once,
# ends with 69 (EX_UNAVAILABLE), and never crashes, whatever lies in the
# module's place.
# without_windows <name>
without_windows() {
  local out err status
  out=$(TOLVANE_RESOLV_CONF=$work/clean.conf "$work/alone/tolvane" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  [ "$status" = 69 ] || fail "$1: exit $status, want 69 (stderr: $err)"
  [ -z "$out" ] || fail "$1: printed '$out'"
  [[ $err == "tolvane: cannot show any window: $work/alone/libtolvane_qt.so"* ]] || fail "$1: said '$err'"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$1: said more than one line: '$err'"
}
without_windows "no module"
printf 'not a library\n' >"$work/alone/libtolvane_qt.so"
without_windows "not a library"
cp "$(ldd "$built" | awk '$1 == "libm.so.6" { print $3 }')" "$work/alone/libtolvane_qt.so"
without_windows "another library"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line runs passed"

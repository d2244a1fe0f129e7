#!/usr/bin/env bash
# The built Linux program with switches, as an administrator runs it over
# SSH: no display and no Qt platform named, so a Qt application that
# started anyway would fail to connect and abort. Every run is made twice:
# by the program as built, and by a copy of it alone in a folder, without
# the window module beside it, which a run with switches must never load.
#   tests/tolvane_command_line.sh <tolvane>
set -uo pipefail
built=$1
here=$(cd "$(dirname "$0")" && pwd)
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

# The log read as a table by Python's csv module (support/log_table.py):
# the named fields of each record, joined by '|'.
table() {  # <log> <field>...
  local log=$1
  shift
  python3 "$here/support/log_table.py" "$log" lf "$@"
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
  run dns-rogue "$work/rogue.conf" 64 "" --repair --dns 9.9.9.9,85.255.112.36 --log "$log"
  run dns-without-repair "$work/rogue.conf" 64 "" --check --dns keep --log "$log"
  run dns-twice "$work/rogue.conf" 64 "" --repair --dns keep --dns=dhcp --log "$log"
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

  # Three runs logged (the usage error and the unusable ones log nothing)
  # under the header, read back as a table by a CSV reader. The repair fails
  # with the system's word: this machine has no interfaces key in the
  # registry (ERROR_FILE_NOT_FOUND).
  got=$(table "$log" action verdict resolvers rogue outcome exit backup dns error) ||
    fail "$label: the log is no table"
  want='check|clean|8.8.8.8,8.8.4.4||none|0||default|
check|affected|8.8.8.8,85.255.112.36|85.255.112.36|none|1||default|
repair|affected|8.8.8.8,85.255.112.36|85.255.112.36|failed|1||default|0x00000002'
  [ "$got" = "$want" ] || fail "$label: the log reads:"$'\n'"$got"
  [ ! -e "$work/dnsbckup.bak" ] || fail "$label: a failed repair left a backup behind"
}

every_run built "$built"
every_run alone "$work/alone/tolvane"

# A file that is not a log of ours is left as it is, and nothing is done.
printf 'Name\tAddress\nserver\t10.0.0.1\n' >"$work/theirs.tsv"
cp "$work/theirs.tsv" "$work/theirs.before"
label=built program=$built
run not-a-log "$work/rogue.conf" 3 "" --check --log "$work/theirs.tsv"
cmp -s "$work/theirs.tsv" "$work/theirs.before" || fail "a file that is no log was changed"

# A first run that holds the log's lock (as flock(1), which locks as the
# program does) while it writes the header and its record, slowly: the
# program, started meanwhile, waits for it and then finds the header.
header=$'time\thost\taction\tverdict\tresolvers\trogue\toutcome\texit\tbackup\tversion\tdns\terror'
other=$'2024-05-01T12:34:56Z\tPC-0042\tcheck\tclean\t8.8.8.8\t\tnone\t0\t\t1.0.0.1\tdefault\t'
: >"$work/held.log"
# shellcheck disable=SC2016  # the holder's script, expanded where it runs
flock "$work/held.log" sh -c 'touch "$1.held"; sleep 1; printf "%s\n" "$2" >>"$1"; printf "%s\n" "$3" >>"$1"' \
  sh "$work/held.log" "$header" "$other" &
holder=$!
for _ in $(seq 1 100); do [ -e "$work/held.log.held" ] && break; sleep 0.1; done
TOLVANE_RESOLV_CONF=$work/rogue.conf timeout 30 "$built" --check --log "$work/held.log" >/dev/null
status=$?
wait "$holder"
[ "$status" = 1 ] || fail "beside a run holding the lock: exit $status, want 1"
got=$(table "$work/held.log" host exit) || fail "beside a run holding the lock: the log is no table"
[ "$got" = "PC-0042|0"$'\n'"$(hostname)|1" ] || fail "beside a run holding the lock, the log reads: $got"

# Two first runs at once on an empty log, round after round, each pair
# alone in its round's log: one header, before every record.
for round in $(seq 1 8); do
  : >"$work/race-$round.log"
  for _ in 1 2; do
    TOLVANE_RESOLV_CONF=$work/clean.conf timeout 30 "$built" --check --log "$work/race-$round.log" >/dev/null &
  done
done
wait
for round in $(seq 1 8); do
  got=$(table "$work/race-$round.log" exit) || fail "race $round: the log is no table"
  [ "$got" = $'0\n0' ] || fail "race $round: two runs logged '$got'"
  headers=$(grep -c '^time' "$work/race-$round.log")
  [ "$headers" = 1 ] || fail "race $round: $headers headers"
done

# The line for people goes to whatever standard output is: a pipe (above),
# a file, and a pipe nobody reads any more, which fails the write, never
# the run.
TOLVANE_RESOLV_CONF=$work/rogue.conf "$built" --check >"$work/stdout.txt"
[ "$(cat "$work/stdout.txt")" = "affected: 85.255.112.36 is a rogue resolver" ] ||
  fail "redirected to a file: '$(cat "$work/stdout.txt")'"
TOLVANE_RESOLV_CONF=$work/rogue.conf "$built" --check | exec 0<&-
status=${PIPESTATUS[0]}
[ "$status" = 1 ] || fail "a pipe nobody reads: exit $status, want 1"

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

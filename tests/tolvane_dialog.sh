#!/usr/bin/env bash
# The built Linux program without switches, on a display of its own (Xvfb):
# it loads the window module from its own folder, shows its dialog, and
# ends with 0 when the dialog is closed.
#   tests/tolvane_dialog.sh <tolvane>
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset WAYLAND_DISPLAY

printf 'nameserver 8.8.8.8\nnameserver 8.8.4.4\n' >"$work/clean.conf"
# Qt leaves a buffer of the system's D-Bus library unfreed at exit; the
# leak checker of the sanitizer build must not count it as the program's.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"

cat >"$work/session.sh" <<'EOF'
#!/usr/bin/env bash
# Runs inside xvfb-run: <tolvane> <resolver file> <report file>
set -uo pipefail
program=$1
report=$3
QT_QPA_PLATFORM=xcb TOLVANE_RESOLV_CONF=$2 "$program" 2>"$report.err" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora DNS Repair Tool$' | head -n 1)
echo "window=$window" >"$report"
grep -o ' /.*/libtolvane_qt\.so$' "/proc/$pid/maps" 2>/dev/null | sort -u | sed 's/^ /module=/' >>"$report"
# Alt+F4 ends the dialog (no window manager needed); the process ends with it.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "exit=still running" >>"$report"
  kill "$pid"
fi
wait "$pid"
echo "exit=$?" >>"$report"
EOF
chmod +x "$work/session.sh"

LSAN_OPTIONS=suppressions=$work/lsan.supp timeout 60 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$program" "$work/clean.conf" "$work/report"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
report=$(cat "$work/report" 2>/dev/null)
err=$(cat "$work/report.err" 2>/dev/null)
[[ $report == *$'\n'"exit=0" ]] || fail "the program did not end with 0 when its dialog was closed"
grep -qx 'window=[0-9][0-9]*' <<<"$report" || fail "no dialog appeared"
# By its full path in the executable's folder, and only from there.
want="module=$(cd "$(dirname "$program")" && pwd -P)/libtolvane_qt.so"
[ "$(grep '^module=' <<<"$report")" = "$want" ] || fail "the module mapped is not $want"
if [ "$failures" -ne 0 ]; then
  printf '%s\n--- the program said:\n%s\n' "$report" "$err"
  echo "$failures failure(s)"
  exit 1
fi
printf "%s\n" "$report"; echo "the dialog opened and closed"

#!/usr/bin/env bash
# Runs one end-to-end case of tolvane.exe under Wine (64-bit here, 32-bit in
# the i386 root file system of tools/i386):
#   run_case.sh <work dir> <tolvane.exe> <e2e_driver.exe> <case> [planted dnsapi.dll]
#   run_case.sh <work dir> prefix          (makes the template prefix)
#
# Every case gets its own copy of a template prefix (a clean registry), its
# own resolv.conf (bind-mounted over /etc/resolv.conf, which is where Wine's
# IP Helper reads the resolvers), and runs under Xvfb inside a network
# namespace of its own with only loopback up: the rogue ranges are real
# addresses, and nothing Wine does (WMI looks names up) may leave the machine.
set -euo pipefail
# A step that fails where nothing checks it ends the case, and says so: which
# line, which command, which status.
set -E
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" ended with status $?"' ERR

here=$(cd "$(dirname "$0")" && pwd)
work=$1
shift
mkdir -p "$work"
work=$(cd "$work" && pwd)

export WINEDEBUG=${TOLVANE_E2E_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ -z "${TOLVANE_E2E_INSIDE:-}" ]; then
  TOLVANE_E2E_INSIDE=1 exec unshare -n -m "$0" "$work" "$@"
fi
ip link set lo up
if [ -z "${TOLVANE_E2E_DISPLAY:-}" ]; then
  # Adapter data comes from a background Wine process: no server may be
  # left over from an earlier run, in or out of a namespace (its socket is
  # a file, so it is reached from here).
  if [ "$1" = prefix ]; then stale=$work/prefix-template; else stale=$work/$3/prefix; fi
  WINEPREFIX=$stale wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$stale wineserver -w >/dev/null 2>&1 || true
fi
# One display for the whole case: the first Wine process of a prefix starts
# its desktop, and a desktop started without a display never gets one.
if [ "$1" != prefix ] && [ -z "${TOLVANE_E2E_DISPLAY:-}" ]; then
  TOLVANE_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$work" "$@"
fi

template=$work/prefix-template
# A Japanese locale of the cases' own, generated here: Wine takes its ANSI
# code page (932 for Japanese, a double-byte one) from the locale that
# LC_ALL, else LC_CTYPE, else LANG names, and glibc finds it through LOCPATH.
locales=$work/locale
if [ "$1" = prefix ]; then
  rm -rf "$template" "$locales"
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" ||
    { echo "FAIL: generating the locale ja_JP.UTF-8 in $locales"; exit 1; }
  WINEPREFIX=$template wineboot -i >/dev/null 2>&1
  WINEPREFIX=$template wineserver -w
  echo "template prefix ready: $template"
  exit 0
fi

tolvane=$1
driver=$2
case_name=$3
planted_dll=${4:-}
dir=$work/$case_name
rm -rf "$dir"
mkdir -p "$dir/app" "$dir/pictures"
cp -a "$template" "$dir/prefix"
export WINEPREFIX=$dir/prefix
cp "$tolvane" "$dir/app/tolvane.exe"
cp "$driver" "$dir/driver.exe"
# A case run away from the build tree (on the 32-bit guest's own disk, where
# a prefix copies fast) leaves its folder, but not its prefix, in
# TOLVANE_E2E_RESULTS, where its test looks; there, even a failed case's
# prefix goes, or a few failures would fill the guest's memory.
end_case() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  [ -n "${TOLVANE_E2E_RESULTS:-}" ] || return 0
  rm -rf "${TOLVANE_E2E_RESULTS:?}/$case_name"
  mkdir -p "$TOLVANE_E2E_RESULTS/$case_name"
  # Only files and folders: a shared folder may take no FIFO (a case's log
  # may be one), and what it could not take must not fail a passed case.
  (cd "$dir" && find . -path ./prefix -prune -o \( -type f -o -type d \) -print0 |
    tar --null --no-recursion -cf - -T -) | tar -C "$TOLVANE_E2E_RESULTS/$case_name" -xf - ||
    echo "note: $case_name: its folder could not be copied whole to $TOLVANE_E2E_RESULTS"
  rm -rf "$dir"
}
finished=
trap 'end_case; [ -n "$finished" ] || echo "FAIL: $case_name ended before its last step"' EXIT
# One server for the whole case, until its end: a Wine program started just
# as the server stops after its last client fails through no fault of its own.
wineserver -p

# Wine's helper programs (reg, winepath) are tried up to three times, each
# failed try named: one that meets the server starting or stopping fails
# through no fault of its own. The driver and the program are never run twice.
wine_helper() {
  local try out status=0
  for try in 1 2 3; do
    status=0
    out=$(command "$@" 2>"$dir/helper-stderr.txt") || status=$?
    if [ "$status" -eq 0 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    echo "try $try: '$*' ended with status $status: $(tr -d '\r' <"$dir/helper-stderr.txt" | tail -n 3)" >&2
    sleep 1
  done
  return "$status"
}
wine() { if [ "${1:-}" = reg ]; then wine_helper wine "$@"; else command wine "$@"; fi; }
winepath() { wine_helper winepath "$@"; }

interfaces='HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces'
guid_a='{0A000000-0000-0000-0000-000000000001}'
guid_b='{0B000000-0000-0000-0000-000000000002}'
guid_c='{0C000000-0000-0000-0000-000000000003}'
guid_d='{0D000000-0000-0000-0000-000000000004}'
guid_e='{0E000000-0000-0000-0000-000000000005}'
guid_f='{0F000000-0000-0000-0000-000000000006}'

# The file is bound once; later calls rewrite it in place (same inode).
resolvers() {
  printf 'nameserver %s\n' "$@" >"$dir/resolv.conf"
  if [ -z "${resolvers_bound:-}" ]; then
    mount --bind "$dir/resolv.conf" /etc/resolv.conf
    resolvers_bound=1
  fi
}
set_name_server() { wine reg add "$interfaces\\$1" /v NameServer /t REG_SZ /d "$2" /f >/dev/null; }
# The key is read whole, so that an absent value is no failure of reg.
name_server() {
  local listing
  listing=$(wine reg query "$interfaces\\$1") || return 1
  tr -d '\r' <<<"$listing" | awk '$1 == "NameServer" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
export_interfaces() { wine reg export "$interfaces" "$(winepath -w "$1")" /y >/dev/null; }
# A step of a case that must succeed, named when it does not (Wine's own
# helpers inside it are already tried again, see wine_helper).
#   wine_step <what it does> <command...>
wine_step() {
  local what=$1
  shift
  "$@" && return 0
  fail "$what: '$*' failed"
  return 1
}
# One value of an export, as UTF-8: reg export writes UTF-16, and reg query
# would print through the console's code page, which lacks most characters.
exported_name_server() {  # <export file> <interface>
  iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r' |
    key="[${interfaces/HKLM/HKEY_LOCAL_MACHINE}\\$2]" awk '
      $0 == ENVIRON["key"] { inside = 1; next } /^\[/ { inside = 0 }
      inside && index($0, "\"NameServer\"=") == 1 { print substr($0, 14) }'
}
# The backup's folder, name by name: directories, and files with a checksum.
folder_state() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while read -r name; do
    if [ -d "$name" ]; then echo "$name/"; else echo "$name $(md5sum <"$name")"; fi
  done)
}
# Imports the backup and compares the whole Interfaces key with its export
# from before the repair: every value, its type and its bytes.
expect_import_restores() {  # [backup file, by default beside the program]
  wine reg import "$(winepath -w "${1:-$dir/app/dnsbckup.bak}")" >/dev/null 2>&1 || fail "reg import failed"
  export_interfaces "$dir/registry-imported.reg"
  cmp -s "$dir/registry-before.reg" "$dir/registry-imported.reg" ||
    fail "importing the backup does not give back the values from before the repair"
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_name_server() {
  local got
  got=$(name_server "$1") || { fail "cannot read the key of interface $1"; return 0; }
  [ "$got" = "$2" ] || fail "NameServer of $1 is '$got', want '$2'"
}

# The driver's steps; the control ids and string ids are the program's own.
# $program names another copy of the program to start.
drive() {
  local exe pictures status=0
  exe=$(winepath -w "${program:-$dir/app/tolvane.exe}")
  pictures=$(winepath -w "$dir/pictures")
  wine "$dir/driver.exe" "$exe" "$pictures" "$@" || status=$?
  for bmp in "$dir"/pictures/*.bmp; do
    [ -e "$bmp" ] || continue
    if convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null; then rm -f "$bmp"; else echo "note: $bmp kept, not converted"; fi
  done
  [ "$status" -eq 0 ] || fail "the driver ended with status $status: $*"
}

# A scripted run: tolvane.exe with this command line after its path; no
# window may appear while it runs, and it must end with the status.
#   script <status> <command line>
script() {
  local status=$1
  shift
  drive "args|$*" nowindow "exit|$status"
}
# The log read as a table by Python's csv module (support/log_table.py),
# which checks every line: the header first, each record with its fields,
# every line ended by CR LF.
#   log_table <file> <field>...: the fields of each record, joined by '|'
log_table() { python3 "$here/../support/log_table.py" "$@" 2>&1; }
# A record's field by its name; records count from 1, after the header.
expect_log() {  # <file> <record> <field> <want>
  local got
  [ -f "$1" ] || { fail "log record $2: $1 is missing"; return 0; }
  got=$(log_table "$1" crlf "$3") || { fail "log record $2: $got"; return 0; }
  got=$(sed -n "${2}p" <<<"$got")
  [ "$got" = "$4" ] || fail "log record $2: $3 is '$got', want '$4'"
}
# The header and so many records, each of which parses.
expect_log_lines() {  # <file> <count>
  local records
  [ -f "$1" ] || { fail "$1 is missing"; return 0; }
  records=$(log_table "$1" crlf time) || { fail "$records"; return 0; }
  records=$(grep -c . <<<"$records" || true)
  [ "$records" = "$2" ] || fail "$1 has $records records, want $2"
}

main_dialog=(dialog\|1003 caption\|@108 shown\|1004\|1 shown\|1005\|1 icon\|1002)
affected_view=(icon\|1002\|red text\|1003\|@103 text\|1000\|@105 text\|1001\|@107 shown\|1000\|1 shown\|1001\|1
               shown\|1006\|1 shown\|1007\|1 text\|1006\|@111 text\|1007\|@110 compact\|0)
# The compact view of a clean or repaired system: one OK button, centred.
compact_view=(icon\|1002\|green text\|1000\|@106 shown\|1000\|1 shown\|1001\|0 shown\|1006\|0 shown\|1007\|0
              compact\|1)

case "$case_name" in
  not_affected)
    resolvers 8.8.8.8 8.8.4.4
    drive "${main_dialog[@]}" text\|1003\|@102 "${compact_view[@]}" text\|1001\|@107 snap\|not_affected \
          key\|0x1B key\|0x0D sysmenu about\|@101 snap\|about key\|0x1B gone\|about \
          text\|1003\|@102 text\|1000\|@106 compact\|1 sys\|0x1F about\|@101 key\|0x0D gone\|about \
          text\|1003\|@102 text\|1000\|@106 compact\|1 click\|1000 exit
    ;;
  affected_wmi)
    resolvers 85.255.112.1 8.8.8.8
    set_name_server "$guid_a" "85.255.112.1,8.8.8.8"
    set_name_server "$guid_b" "192.168.1.1"
    export_interfaces "$dir/registry-before.reg"
    # Earlier backups: a run that changes nothing (WMI always fails under
    # Wine) leaves them as they were, under their names.
    printf 'an earlier record\r\n' >"$dir/app/dnsbckup.bak"
    printf 'an older record\r\n' >"$dir/app/dnsbckup.1.bak"
    folder_state "$dir/app" >"$dir/folder-before.txt"
    drive "${main_dialog[@]}" "${affected_view[@]}" snap\|affected sysmenu about\|@101 key\|0x1B gone\|about \
          "${affected_view[@]}" click\|1000 msgbox\|@109\|@108 exit
    folder_state "$dir/app" | cmp -s "$dir/folder-before.txt" - || fail "the backup folder changed"
    export_interfaces "$dir/registry-after.reg"
    cmp -s "$dir/registry-before.reg" "$dir/registry-after.reg" || fail "the registry changed"
    expect_name_server "$guid_a" "85.255.112.1,8.8.8.8"
    expect_name_server "$guid_b" "192.168.1.1"
    ;;
  affected_win2k)
    resolvers 85.255.112.1 8.8.8.8
    wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    set_name_server "$guid_a" "85.255.112.10"
    set_name_server "$guid_b" "9.9.9.9,8.8.4.4,85.255.112.20"
    set_name_server "$guid_c" "192.168.1.1"
    export_interfaces "$dir/registry-before.reg"
    # A directory at the backup's name is put aside, not written into.
    mkdir "$dir/app/dnsbckup.bak"
    printf 'kept\n' >"$dir/app/dnsbckup.bak/inside"
    drive "${main_dialog[@]}" "${affected_view[@]}" snap\|affected click\|1000 \
          text\|1003\|@104+@112 "${compact_view[@]}" snap\|repaired click\|1000 exit
    expect_name_server "$guid_a" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_b" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_c" "192.168.1.1"
    [ "$(cat "$dir/app/dnsbckup.1.bak/inside" 2>/dev/null)" = kept ] ||
      fail "the directory planted at dnsbckup.bak is not kept as dnsbckup.1.bak"
    if cmp "$dir/app/dnsbckup.bak" "$here/expected/affected_win2k.bak"; then
      # The backup is registry-import text: importing it restores the values.
      expect_import_restores
      expect_name_server "$guid_a" "85.255.112.10"
      expect_name_server "$guid_b" "9.9.9.9,8.8.4.4,85.255.112.20"
    else
      fail "the backup file differs from the expected one"
    fi
    ;;
  odd_values_win2k)
    resolvers 85.255.112.1 8.8.8.8
    wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    # Over 260 bytes, the rogue address last.
    long=$(printf '10.0.0.%d,' $(seq 1 30))85.255.112.10
    set_name_server "$guid_a" "$long"
    # No row restores these exactly: they stay, and the repair fails.
    wine reg add "$interfaces\\$guid_b" /v NameServer /t REG_MULTI_SZ /d '10.0.0.1\085.255.112.20' /f >/dev/null
    set_name_server "$guid_c" $'10.0.0.1\r\n85.255.112.30'
    # Rogue resolvers from DHCP, behind no static value and an empty one.
    wine reg add "$interfaces\\$guid_d" /v DhcpNameServer /d 85.255.112.40 /f >/dev/null
    set_name_server "$guid_e" ""
    wine reg add "$interfaces\\$guid_e" /v DhcpNameServer /d '10.0.0.1 85.255.112.50' /f >/dev/null
    set_name_server "$guid_f" "192.168.1.1"
    export_interfaces "$dir/registry-before.reg"
    printf 'an earlier record\r\n' >"$dir/app/dnsbckup.bak"
    drive "${main_dialog[@]}" "${affected_view[@]}" click\|1000 msgbox\|@109\|@108 exit
    expect_name_server "$guid_a" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_d" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_e" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_f" "192.168.1.1"
    [ "$(cat "$dir/app/dnsbckup.1.bak")" = $'an earlier record\r' ] || fail "the earlier backup is not kept as dnsbckup.1.bak"
    if cmp "$dir/app/dnsbckup.bak" "$here/expected/odd_values_win2k.bak"; then
      expect_import_restores
    else
      fail "the backup file differs from the expected one"
    fi
    ;;
  planted_dll)
    # A dnsapi.dll beside the program, where anyone who can write to the
    # folder can put one: Wine's IP Helper imports dnsapi, and the program
    # loads IP Helper at run time. Wine is told to take a native dnsapi.dll
    # wherever its search finds one first, as Windows takes any DLL; the
    # system's must be found first, and the program run as on a clean system.
    resolvers 8.8.8.8 8.8.4.4
    cp "$planted_dll" "$dir/app/dnsapi.dll"
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dnsapi=n,b" drive "${main_dialog[@]}" text\|1003\|@102 "${compact_view[@]}" \
      click\|1000 exit
    [ ! -e "$dir/app/planted-dll-loaded" ] || fail "the dnsapi.dll planted beside the program was loaded"
    ;;
  scan_failed)
    # IP Helper switched off for this prefix's processes: the scan cannot
    # read the resolvers, so the program shows the failure message box and
    # no dialog.
    resolvers 8.8.8.8
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;iphlpapi=" drive msgbox\|@109\|@108 exit
    ;;
  scripted_check)
    # Several runs in one prefix; each asserts on its own.
    logs=$dir/logs
    mkdir -p "$logs"
    log=$(winepath -w "$logs/dns checks.log")
    set_name_server "$guid_a" "192.168.1.1,8.8.8.8"
    export_interfaces "$dir/registry-before.reg"
    resolvers 8.8.8.8 8.8.4.4
    script 0 "/check /log \"$log\""
    resolvers 85.255.112.36 8.8.8.8 64.28.176.1
    script 1 "-CHECK -Log \"$log\""
    expect_log_lines "$logs/dns checks.log" 2
    expect_log "$logs/dns checks.log" 1 verdict clean
    expect_log "$logs/dns checks.log" 1 resolvers 8.8.8.8,8.8.4.4
    expect_log "$logs/dns checks.log" 1 rogue ""
    expect_log "$logs/dns checks.log" 1 exit 0
    expect_log "$logs/dns checks.log" 2 action check
    expect_log "$logs/dns checks.log" 2 verdict affected
    expect_log "$logs/dns checks.log" 2 resolvers 85.255.112.36,8.8.8.8,64.28.176.1
    expect_log "$logs/dns checks.log" 2 rogue 85.255.112.36,64.28.176.1
    expect_log "$logs/dns checks.log" 2 outcome none
    expect_log "$logs/dns checks.log" 2 exit 1
    # IP Helper switched off: the resolvers cannot be read, and the log says
    # why (ERROR_MOD_NOT_FOUND).
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;iphlpapi=" script 2 "/check /log \"$(winepath -w "$logs/unreadable.log")\""
    expect_log "$logs/unreadable.log" 1 verdict unreadable
    expect_log "$logs/unreadable.log" 1 error 0x0000007E
    # Nothing to repair: nothing written beside the program or in the registry.
    resolvers 8.8.8.8 8.8.4.4
    script 0 "/repair /log \"$log\""
    expect_log "$logs/dns checks.log" 3 action repair
    expect_log "$logs/dns checks.log" 3 outcome none
    [ ! -e "$dir/app/dnsbckup.bak" ] || fail "a repair with nothing to repair wrote a backup"
    # A usage error does nothing at all, not even create its log.
    script 87 "/check /log \"$(winepath -w "$logs/never.log")\" /bogus"
    [ ! -e "$logs/never.log" ] || fail "a usage error created its log"
    expect_log_lines "$logs/dns checks.log" 3
    # A line an earlier run left cut short (a full disk) is ended, with a tab,
    # before this run's line: no line swallows the next.
    header=$(head -n 1 "$logs/dns checks.log")
    printf '%s\n2026-12-12T' "$header" >"$logs/cut.log"
    script 0 "/check /log \"$(winepath -w "$logs/cut.log")\""
    [ "$(sed -n 2p "$logs/cut.log")" = $'2026-12-12T\t\r' ] || fail "the cut line is not ended by a tab and CR LF"
    [ "$(sed -n 3p "$logs/cut.log" | cut -f4)" = clean ] || fail "the line after the cut one is not this run's"
    # A header cut short is made whole, before this run's record.
    printf '%s' "${header:0:12}" >"$logs/cut-header.log"
    script 0 "/check /log \"$(winepath -w "$logs/cut-header.log")\""
    expect_log_lines "$logs/cut-header.log" 1
    expect_log "$logs/cut-header.log" 1 verdict clean
    # A file that is no log of ours is left as it is, and nothing is done.
    printf 'Name,Address\r\nserver,10.0.0.1\r\n' >"$logs/theirs.csv"
    cp "$logs/theirs.csv" "$dir/theirs.before"
    script 3 "/check /log \"$(winepath -w "$logs/theirs.csv")\""
    cmp -s "$logs/theirs.csv" "$dir/theirs.before" || fail "a file that is no log was changed"
    # The version is the executable's file version, from its version block.
    version=$(python3 "$here/../support/file_version.py" "$dir/app/tolvane.exe")
    [ -n "$version" ] || fail "no FileVersion in the executable's version block"
    expect_log "$logs/dns checks.log" 1 version "$version"
    expect_log "$logs/dns checks.log" 1 dns default
    expect_log "$logs/dns checks.log" 1 error ""
    # Only a file takes the line, and a FIFO does not hold the run up. (A
    # link is left out: Wine does not present a Unix link as a reparse point,
    # so the open follows it there, and only there.)
    mkfifo "$logs/fifo.log"
    script 3 "/check /log \"$(winepath -w "$logs/fifo.log")\""
    # The quoted program's path with a switch right after it, no blank.
    drive "glued|/check" nowindow "exit|0"
    # The line for people, as an engine reads it through a pipe, and as a
    # redirection puts it in a file: ASCII, ended by CR LF. NUL, a device,
    # gets nothing, and the run goes on as ever.
    resolvers 85.255.112.36 8.8.8.8
    want=$'affected: 85.255.112.36 is a rogue resolver\r'
    got=$({
      status=0
      command wine "$dir/app/tolvane.exe" /check 2>"$dir/wine-stderr.txt" || status=$?
      echo "$status" >"$dir/status.txt"
    } | cat)
    [ "$(cat "$dir/status.txt")" = 1 ] || fail "through a pipe: exit $(cat "$dir/status.txt"), want 1"
    [ "$got" = "$want" ] || fail "through a pipe, the program wrote '$got'"
    status=0
    command wine "$dir/app/tolvane.exe" /check >"$dir/stdout.txt" 2>"$dir/wine-stderr.txt" || status=$?
    [ "$status" = 1 ] || fail "into a file: exit $status, want 1"
    [ "$(cat "$dir/stdout.txt")" = "$want" ] || fail "into a file, the program wrote '$(cat -v "$dir/stdout.txt")'"
    [ "$(wc -l <"$dir/stdout.txt")" = 1 ] || fail "into a file, the program wrote more than one line"
    status=0
    command wine "$dir/app/tolvane.exe" /check >/dev/null 2>"$dir/wine-stderr.txt" || status=$?
    [ "$status" = 1 ] || fail "with NUL as its output: exit $status, want 1"
    export_interfaces "$dir/registry-after.reg"
    cmp -s "$dir/registry-before.reg" "$dir/registry-after.reg" || fail "the registry changed"
    # The usage: the one window a command line may show.
    drive "args|/?" msgbox\|@113\|@108 exit\|0
    ;;
  disconnected_adapter)
    # The resolvers in use are clean; adapters not connected now are set to
    # rogue ones, which they will use at their next connection: statically
    # on one, from DHCP behind an empty setting on another. A rogue DHCP
    # server that a static setting overrides is not in effect.
    logs=$dir/logs
    mkdir -p "$logs"
    log=$(winepath -w "$logs/check.log")
    resolvers 8.8.8.8 8.8.4.4
    set_name_server "$guid_a" "8.8.8.8"
    set_name_server "$guid_b" "10.0.0.1,85.255.112.36"
    set_name_server "$guid_c" "192.168.1.1"
    wine reg add "$interfaces\\$guid_c" /v DhcpNameServer /d 67.210.0.1 /f >/dev/null
    set_name_server "$guid_d" ""
    wine reg add "$interfaces\\$guid_d" /v DhcpNameServer /d '10.0.0.2 64.28.176.1' /f >/dev/null
    export_interfaces "$dir/registry-before.reg"
    script 1 "/check /log \"$log\""
    expect_log_lines "$logs/check.log" 1
    expect_log "$logs/check.log" 1 verdict affected
    expect_log "$logs/check.log" 1 resolvers 8.8.8.8,8.8.4.4
    expect_log "$logs/check.log" 1 rogue 85.255.112.36,64.28.176.1
    expect_log "$logs/check.log" 1 exit 1
    # The dialog comes to the same verdict; Cancel changes nothing.
    drive "${main_dialog[@]}" "${affected_view[@]}" snap\|affected click\|1001 exit
    export_interfaces "$dir/registry-after.reg"
    cmp -s "$dir/registry-before.reg" "$dir/registry-after.reg" || fail "the registry changed"
    ;;
  every_adapter_clean)
    # Every adapter's servers in effect are clean, connected or not; the
    # rogue DHCP server is overridden by a static setting.
    logs=$dir/logs
    mkdir -p "$logs"
    log=$(winepath -w "$logs/check.log")
    resolvers 8.8.8.8 8.8.4.4
    set_name_server "$guid_a" "192.168.1.1,8.8.8.8"
    set_name_server "$guid_b" ""
    wine reg add "$interfaces\\$guid_b" /v DhcpNameServer /d '10.0.0.1 10.0.0.2' /f >/dev/null
    set_name_server "$guid_c" "10.0.0.3"
    wine reg add "$interfaces\\$guid_c" /v DhcpNameServer /d 85.255.112.36 /f >/dev/null
    script 0 "/check /log \"$log\""
    expect_log_lines "$logs/check.log" 1
    expect_log "$logs/check.log" 1 verdict clean
    expect_log "$logs/check.log" 1 resolvers 8.8.8.8,8.8.4.4
    expect_log "$logs/check.log" 1 rogue ""
    expect_log "$logs/check.log" 1 exit 0
    drive "${main_dialog[@]}" text\|1003\|@102 "${compact_view[@]}" click\|1000 exit
    ;;
  scripted_repair)
    resolvers 85.255.112.1 8.8.8.8
    backups="$dir/old settings"
    mkdir -p "$backups"
    folder=$(winepath -w "$backups")
    log=$(winepath -w "$dir/repair.log")
    # Every Windows after 2000: WMI, which Wine cannot change the adapters
    # through. The repair fails, nothing is lost and nothing is left behind.
    set_name_server "$guid_a" "85.255.112.1,8.8.8.8"
    set_name_server "$guid_b" "192.168.1.1"
    export_interfaces "$dir/registry-before.reg"
    script 1 "/repair /backup \"$folder\" /log \"$log\""
    export_interfaces "$dir/registry-after.reg"
    cmp -s "$dir/registry-before.reg" "$dir/registry-after.reg" || fail "the WMI route changed the registry"
    [ -z "$(ls -A "$backups")" ] || fail "the failed repair left files in the backup folder: $(ls -A "$backups")"
    expect_log "$dir/repair.log" 1 outcome failed
    expect_log "$dir/repair.log" 1 exit 1
    expect_log "$dir/repair.log" 1 backup ""
    # The system's word on it: Wine's WMI has no such method (WBEM_E_NOT_FOUND).
    expect_log "$dir/repair.log" 1 error 0x80041002
    # Windows 2000: the registry route, in effect after a restart.
    wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    set_name_server "$guid_a" "85.255.112.10"
    set_name_server "$guid_b" "9.9.9.9,8.8.4.4,85.255.112.20"
    set_name_server "$guid_c" "192.168.1.1"
    script 3010 "-Repair -Backup \"$folder\" -Log \"$log\""
    expect_name_server "$guid_a" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_b" "8.8.8.8,8.8.4.4"
    expect_name_server "$guid_c" "192.168.1.1"
    expect_log_lines "$dir/repair.log" 2
    expect_log "$dir/repair.log" 2 verdict affected
    expect_log "$dir/repair.log" 2 outcome reboot
    expect_log "$dir/repair.log" 2 exit 3010
    expect_log "$dir/repair.log" 2 error ""
    expect_log "$dir/repair.log" 2 backup "$folder\\dnsbckup.bak"
    [ ! -e "$dir/app/dnsbckup.bak" ] || fail "the backup went beside the program instead of into the folder"
    if cmp "$backups/dnsbckup.bak" "$here/expected/affected_win2k.bak"; then
      wine reg import "$(winepath -w "$backups/dnsbckup.bak")" >/dev/null 2>&1 || fail "reg import failed"
      expect_name_server "$guid_a" "85.255.112.10"
      expect_name_server "$guid_b" "9.9.9.9,8.8.4.4,85.255.112.20"
      expect_name_server "$guid_c" "192.168.1.1"
    else
      fail "the backup file differs from the expected one"
    fi
    ;;
  sixteen_bit_win2k)
    # An English locale: Wine's code page is 1252, which writes "ā" as a
    # near "a" and lacks "一". Read as 8-bit text, the first value below was
    # recorded as "85.255.112.10,a?" and replaced: importing the backup gave
    # another value. It gets no row now, stays as it is, and fails the run.
    export LC_ALL=C.UTF-8
    resolvers 85.255.112.1 8.8.8.8
    wine_step "setting Windows 2000" wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    odd="85.255.112.10,ā一"
    wine_step "setting $guid_a" set_name_server "$guid_a" "$odd"
    wine_step "setting $guid_b" set_name_server "$guid_b" "85.255.112.20"
    wine_step "exporting the registry before the repair" export_interfaces "$dir/registry-before.reg"
    [ "$(exported_name_server "$dir/registry-before.reg" "$guid_a")" = "\"$odd\"" ] ||
      fail "setting up: $guid_a does not hold $odd"
    # Started from a folder the code page cannot spell, beside the folder it
    # would take it for ("app", which holds the program too).
    mkdir "$dir/āpp"
    cp "$dir/app/tolvane.exe" "$dir/āpp/tolvane.exe"
    log=$(winepath -w "$dir/repair.log")
    program="$dir/āpp/tolvane.exe" script 1 "/repair /log \"$log\""
    expect_log "$dir/repair.log" 1 outcome failed
    expect_log "$dir/repair.log" 1 exit 1
    expect_log "$dir/repair.log" 1 backup "$(winepath -w "$dir/āpp")\\dnsbckup.bak"
    wine_step "exporting the registry after the repair" export_interfaces "$dir/registry-after.reg"
    [ "$(exported_name_server "$dir/registry-after.reg" "$guid_a")" = "\"$odd\"" ] ||
      fail "the value without an exact row changed: $(exported_name_server "$dir/registry-after.reg" "$guid_a")"
    [ "$(exported_name_server "$dir/registry-after.reg" "$guid_b")" = '"8.8.8.8,8.8.4.4"' ] ||
      fail "the rogue value with its row was not replaced"
    [ ! -e "$dir/app/dnsbckup.bak" ] || fail "the backup went into the look-alike folder app"
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\%s]\r\n"NameServer"="85.255.112.20"\r\n\r\n' \
      "$guid_b" >"$dir/expected.bak"
    if cmp "$dir/āpp/dnsbckup.bak" "$dir/expected.bak"; then
      expect_import_restores "$dir/āpp/dnsbckup.bak"
    else
      fail "the backup beside the program is not the one row of $guid_b"
    fi
    ;;
  double_byte_folder_win2k)
    # A Japanese locale: Wine's code page is 932, double-byte, whose "表"
    # ends in the byte of "\". Through 8-bit paths, /backup "…\一覧表" sent
    # the backup beside the folder, as "…\一覧表dnsbckup.bak".
    export LOCPATH=$locales
    # For Wine and its helpers; this shell itself finds no locale through a
    # LOCPATH it has not passed on yet, and would say so.
    { export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
    [ -d "$LOCPATH/ja_JP.UTF-8" ] || fail "the locale ja_JP.UTF-8 was not generated in $LOCPATH"
    resolvers 85.255.112.1 8.8.8.8
    wine_step "setting Windows 2000" wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    wine_step "setting $guid_a" set_name_server "$guid_a" "85.255.112.10"
    # Characters the code page has, a backslash among them: escaped as
    # characters, before the text goes into the code page.
    wine_step "setting $guid_b" set_name_server "$guid_b" '85.255.112.20,表\一'
    wine_step "setting $guid_c" set_name_server "$guid_c" "192.168.1.1"
    wine_step "exporting the registry before the repair" export_interfaces "$dir/registry-before.reg"
    mkdir -p "$dir/backups/一覧表"
    folder=$(winepath -w "$dir/backups/一覧表")
    log=$(winepath -w "$dir/repair.log")
    script 3010 "/repair /backup \"$folder\" /log \"$log\""
    expect_log "$dir/repair.log" 1 outcome reboot
    expect_log "$dir/repair.log" 1 backup "$folder\\dnsbckup.bak"
    [ "$(ls -A "$dir/backups")" = "一覧表" ] || fail "files beside the backup folder: $(ls -A "$dir/backups")"
    wine_step "exporting the registry after the repair" export_interfaces "$dir/registry-after.reg"
    for guid in "$guid_a" "$guid_b"; do
      [ "$(exported_name_server "$dir/registry-after.reg" "$guid")" = '"8.8.8.8,8.8.4.4"' ] ||
        fail "$guid was not replaced"
    done
    # The rows in code page 932: 表 is 95 5C, 一 is 88 EA.
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n'
      for row in "$guid_a|85.255.112.10" "$guid_b|85.255.112.20,\x95\x5c\x5c\x5c\x88\xea" "$guid_c|192.168.1.1"; do
        printf '[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\%s]\r\n' "${row%%|*}"
        printf '"NameServer"="'"${row#*|}"'"\r\n\r\n'
      done
    } >"$dir/expected.bak"
    if cmp "$dir/backups/一覧表/dnsbckup.bak" "$dir/expected.bak"; then
      expect_import_restores "$dir/backups/一覧表/dnsbckup.bak"
    else
      fail "the backup in the folder is not the three rows in code page 932"
    fi
    ;;
  dns_choices_win2k)
    # Windows 2000, the registry route: each choice of /dns, from the same
    # settings, each run's backup restoring them by reg import.
    resolvers 85.255.112.1 8.8.8.8
    wine_step "setting Windows 2000" wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    wine_step "setting $guid_a" set_name_server "$guid_a" "10.0.0.1,85.255.112.10 10.0.0.2"
    wine_step "setting the DHCP servers of $guid_a" \
      wine reg add "$interfaces\\$guid_a" /v DhcpNameServer /d 10.0.0.5 /f >/dev/null
    wine_step "setting $guid_b" set_name_server "$guid_b" "85.255.112.20,10.0.0.3"
    wine_step "setting the DHCP servers of $guid_b" \
      wine reg add "$interfaces\\$guid_b" /v DhcpNameServer /d '10.0.0.6 10.0.0.7' /f >/dev/null
    wine_step "setting $guid_c" set_name_server "$guid_c" "192.168.1.1"
    wine_step "exporting the registry before the repairs" export_interfaces "$dir/registry-before.reg"
    backups=$dir/backups
    mkdir -p "$backups"
    folder=$(winepath -w "$backups")
    log=$(winepath -w "$dir/repair.log")
    record=0
    # <how /dns is written> <the log's dns> <NameServer of a> <NameServer of b>
    for choice in "9.9.9.9,1.1.1.1|9.9.9.9,1.1.1.1|9.9.9.9,1.1.1.1|9.9.9.9,1.1.1.1" \
                  "KEEP|keep|10.0.0.1,10.0.0.2|10.0.0.3" "dhcp|dhcp||"; do
      IFS='|' read -r written named want_a want_b <<<"$choice"
      record=$((record + 1))
      script 3010 "/repair /dns $written /backup \"$folder\" /log \"$log\""
      expect_name_server "$guid_a" "$want_a"
      expect_name_server "$guid_b" "$want_b"
      expect_name_server "$guid_c" "192.168.1.1"
      expect_log "$dir/repair.log" "$record" dns "$named"
      expect_log "$dir/repair.log" "$record" outcome reboot
      expect_log "$dir/repair.log" "$record" backup "$folder\\dnsbckup.bak"
      expect_import_restores "$backups/dnsbckup.bak"
    done
    expect_log_lines "$dir/repair.log" 3
    kept=$(find "$backups" -mindepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
    [ "$kept" = "dnsbckup.1.bak dnsbckup.2.bak dnsbckup.bak " ] || fail "the backup folder holds $kept"
    ;;
  dns_dhcp_rogue_win2k)
    # Windows 2000: DHCP servers that are themselves rogue. Back to DHCP, or
    # keeping the rest of a setting DHCP's rogue servers fill, would leave a
    # rogue resolver: the repair fails, and nothing is lost.
    resolvers 85.255.112.1 8.8.8.8
    wine_step "setting Windows 2000" wine reg add 'HKCU\Software\Wine' /v Version /d win2k /f >/dev/null
    wine_step "setting $guid_a" set_name_server "$guid_a" "85.255.112.10"
    wine_step "setting the DHCP servers of $guid_a" \
      wine reg add "$interfaces\\$guid_a" /v DhcpNameServer /d '10.0.0.5 85.255.112.11' /f >/dev/null
    wine_step "setting the DHCP servers of $guid_b" \
      wine reg add "$interfaces\\$guid_b" /v DhcpNameServer /d 85.255.112.12 /f >/dev/null
    wine_step "setting $guid_c" set_name_server "$guid_c" "192.168.1.1"
    wine_step "exporting the registry before the repairs" export_interfaces "$dir/registry-before.reg"
    backups=$dir/backups
    mkdir -p "$backups"
    printf 'an earlier record\r\n' >"$backups/dnsbckup.bak"
    folder_state "$backups" >"$dir/folder-before.txt"
    folder=$(winepath -w "$backups")
    log=$(winepath -w "$dir/repair.log")
    script 1 "/repair /dns dhcp /backup \"$folder\" /log \"$log\""
    script 1 "-repair -dns Keep -backup \"$folder\" -log \"$log\""
    # Usage errors do nothing at all, not even create their log.
    script 87 "/repair /dns 9.9.9.9,85.255.112.13 /backup \"$folder\" /log \"$(winepath -w "$dir/never.log")\""
    script 87 "/check /dns keep /log \"$(winepath -w "$dir/never.log")\""
    script 87 "/repair /dns 9.9.9.9 /dns keep /backup \"$folder\""
    [ ! -e "$dir/never.log" ] || fail "a usage error created its log"
    wine_step "exporting the registry after the repairs" export_interfaces "$dir/registry-after.reg"
    cmp -s "$dir/registry-before.reg" "$dir/registry-after.reg" || fail "the registry changed"
    folder_state "$backups" | cmp -s "$dir/folder-before.txt" - || fail "the backup folder changed"
    expect_log_lines "$dir/repair.log" 2
    for record in 1 2; do
      expect_log "$dir/repair.log" "$record" outcome failed
      expect_log "$dir/repair.log" "$record" exit 1
      expect_log "$dir/repair.log" "$record" backup ""
    done
    expect_log "$dir/repair.log" 1 dns dhcp
    expect_log "$dir/repair.log" 2 dns keep
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

finished=1
echo "pictures: $dir/pictures"
if [ "$failures" -ne 0 ]; then
  echo "$case_name: $failures failure(s)"
  exit 1
fi
# The prefix copy is 700 MB; it is kept only when the case failed.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
rm -rf "$dir/prefix"
echo "$case_name: passed"

#!/usr/bin/env bash
# Runs one end-to-end case of tolvane.exe under 64-bit Wine:
#   run_case.sh <work dir> <tolvane.exe> <e2e_driver.exe> <case>
#   run_case.sh <work dir> prefix          (makes the template prefix)
#
# Every case gets its own copy of a template prefix (a clean registry), its
# own resolv.conf (bind-mounted over /etc/resolv.conf, which is where Wine's
# IP Helper reads the resolvers), and runs under Xvfb inside a network
# namespace of its own with only loopback up: the rogue ranges are real
# addresses, and nothing Wine does (WMI looks names up) may leave the machine.
set -euo pipefail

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
if [ "$1" = prefix ]; then
  rm -rf "$template"
  WINEPREFIX=$template wineboot -i >/dev/null 2>&1
  WINEPREFIX=$template wineserver -w
  echo "template prefix ready: $template"
  exit 0
fi

tolvane=$1
driver=$2
case_name=$3
dir=$work/$case_name
rm -rf "$dir"
mkdir -p "$dir/app" "$dir/pictures"
cp -a "$template" "$dir/prefix"
export WINEPREFIX=$dir/prefix
cp "$tolvane" "$dir/app/tolvane.exe"
cp "$driver" "$dir/driver.exe"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

interfaces='HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces'
guid_a='{0A000000-0000-0000-0000-000000000001}'
guid_b='{0B000000-0000-0000-0000-000000000002}'
guid_c='{0C000000-0000-0000-0000-000000000003}'
guid_d='{0D000000-0000-0000-0000-000000000004}'
guid_e='{0E000000-0000-0000-0000-000000000005}'
guid_f='{0F000000-0000-0000-0000-000000000006}'

resolvers() {
  printf 'nameserver %s\n' "$@" >"$dir/resolv.conf"
  mount --bind "$dir/resolv.conf" /etc/resolv.conf
}
set_name_server() { wine reg add "$interfaces\\$1" /v NameServer /t REG_SZ /d "$2" /f >/dev/null; }
name_server() {
  wine reg query "$interfaces\\$1" /v NameServer 2>/dev/null | tr -d '\r' |
    awk '$1 == "NameServer" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
export_interfaces() { wine reg export "$interfaces" "$(winepath -w "$1")" /y >/dev/null; }
# The backup's folder, name by name: directories, and files with a checksum.
folder_state() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while read -r name; do
    if [ -d "$name" ]; then echo "$name/"; else echo "$name $(md5sum <"$name")"; fi
  done)
}
# Imports the backup and compares the whole Interfaces key with its export
# from before the repair: every value, its type and its bytes.
expect_import_restores() {
  wine reg import "$(winepath -w "$dir/app/dnsbckup.bak")" >/dev/null 2>&1 || fail "reg import failed"
  export_interfaces "$dir/registry-imported.reg"
  cmp -s "$dir/registry-before.reg" "$dir/registry-imported.reg" ||
    fail "importing the backup does not give back the values from before the repair"
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_name_server() {
  local got
  got=$(name_server "$1")
  [ "$got" = "$2" ] || fail "NameServer of $1 is '$got', want '$2'"
}

# The driver's steps; the control ids and string ids are the program's own.
drive() {
  local status=0
  wine "$dir/driver.exe" "$(winepath -w "$dir/app/tolvane.exe")" "$(winepath -w "$dir/pictures")" "$@" ||
    status=$?
  for bmp in "$dir"/pictures/*.bmp; do
    [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" 2>/dev/null && rm -f "$bmp"
  done
  [ "$status" -eq 0 ] || fail "the driver reported failures"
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
  scan_failed)
    # IP Helper switched off for this prefix's processes: the scan cannot
    # read the resolvers, so the program shows the failure message box and
    # no dialog.
    resolvers 8.8.8.8
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;iphlpapi=" drive msgbox\|@109\|@108 exit
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac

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

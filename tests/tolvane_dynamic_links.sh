#!/usr/bin/env bash
# How the built Linux program is linked: the executable needs no Qt library
# (the dynamic loader would map them at every start, a scripted check's
# too); the window module beside it has Qt, keeps no copy of the
# executable's state (its tables, the dialog framework's, the resources'),
# and finds every symbol it leaves undefined in the executable or in the
# libraries it needs, so that loading it binds them all.
#   tests/tolvane_dynamic_links.sh <tolvane> <libtolvane_qt.so>
set -uo pipefail
program=$1
module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; }

qt=$(needed "$program" | grep -i qt)
[ -z "$qt" ] || fail "the executable needs Qt: $(echo $qt)"
needed "$module" | grep -q '^libQt6Widgets' || fail "the module does not need Qt 6 Widgets: $(needed "$module" | tr '\n' ' ')"

# Writable data by name, hidden or not; the toolchain's own bookkeeping
# (start files, section ends) is in every object and shared by none.
writable() {
  nm -C "$1" | awk '$2 ~ /^[BbDd]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
    grep -Ev '^(_DYNAMIC|_GLOBAL_OFFSET_TABLE_|__TMC_END__|__bss_start|__dso_handle|_edata|_end|completed\.[0-9]+|DW\.ref\.__gxx_personality_v0|__.*_array_entry)$' |
    sort -u
}
copies=$(comm -12 <(writable "$program") <(writable "$module"))
[ -z "$copies" ] || fail "the module has its own copy of:"$'\n'"$copies"

# Symbols without their version suffix.
defined() { nm -D --defined-only "$1" | awk '{ sub(/@.*/, "", $3); print $3 }'; }
{
  defined "$program"
  for library in $(ldd "$module" | awk '$3 ~ /^\// { print $3 }'); do defined "$library"; done
} | sort -u >"$work/defined"
nm -D --undefined-only "$module" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u >"$work/undefined"
unbound=$(comm -23 "$work/undefined" "$work/defined")
[ -z "$unbound" ] || fail "the module needs what nothing defines:"$'\n'"$(echo "$unbound" | c++filt)"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the executable needs no Qt; the module binds to it"

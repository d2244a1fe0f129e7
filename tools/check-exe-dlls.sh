#!/usr/bin/env bash
# Fails when a Windows executable imports from a DLL that is not on the list
# of DLLs it may import from (tests/data/import_dlls.txt, which says why each
# is safe to import by name).
#   tools/check-exe-dlls.sh <program.exe> <list of DLLs>
# The list: one DLL name a line; lines starting with # and empty lines are
# notes. Names are compared without regard to case, as Windows does.
set -uo pipefail

exe=$1
list=$2

# The x86-64 objdump reads both 32-bit and 64-bit PE files.
headers=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "FAIL: objdump cannot read $exe"; exit 1; }
allowed=$(grep -v '^[[:space:]]*#' "$list" | awk 'NF { print tolower($1) }')
[ -n "$allowed" ] || { echo "FAIL: no DLL names in $list"; exit 1; }
imported=$(awk '/^\tDLL Name: / { print tolower($3) }' <<<"$headers" | sort -u)
[ -n "$imported" ] || { echo "FAIL: no import table found in $exe"; exit 1; }

failures=0
while read -r dll; do
  if ! grep -qxF -- "$dll" <<<"$allowed"; then
    echo "FAIL: imports $dll, which is not on $list: a copy beside the executable could be loaded in its place"
    failures=$((failures + 1))
  fi
done <<<"$imported"
[ "$failures" -eq 0 ] || exit 1
echo "imports only from: $(tr '\n' ' ' <<<"$imported")"

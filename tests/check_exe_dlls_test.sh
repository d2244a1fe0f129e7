#!/usr/bin/env bash
# The DLL check against two programs: the one that imports only from listed
# DLLs passes; the one that imports from version.dll fails and names it.
#   check_exe_dlls_test.sh <check-exe-dlls.sh> <list> <listed-only.exe> <version.exe>
set -uo pipefail

check=$1
list=$2
listed_only=$3
with_version=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! out=$("$check" "$listed_only" "$list"); then
  fail "a program importing only from listed DLLs was refused:"
  echo "$out"
fi
if out=$("$check" "$with_version" "$list"); then
  fail "a program importing from version.dll passed: $out"
elif ! grep -q '^FAIL: imports version\.dll,' <<<"$out"; then
  fail "the refusal does not name version.dll:"
  echo "$out"
fi

[ "$failures" -eq 0 ] || exit 1
echo "check-exe-dlls refuses version.dll and passes the listed DLLs"

#!/usr/bin/env bash
# Measures the shipping tolvane.exe against the smallest dialog program the
# same toolchain, options and link make (tools/size_reference/), and prints
# both sizes and their ratio. What counts is the bytes outside the resource
# section: the file's length less the .rsrc section's bytes in the file, so
# that the icons, which are most of the file, do not hide the code.
#   tools/exe-size.sh [build directory]   (default: build/win32, brought up to date)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 1 ]; then
  build=$1
else
  build=build/win32
  cmake --preset win32 >/dev/null
fi
cmake --build "$build" --target tolvane bare_dialog --parallel 2 >/dev/null

# shellcheck source=tools/pe_fields.sh
. tools/pe_fields.sh

# Prints one executable's figures and leaves its bytes outside .rsrc in
# $outside.
report() {
  local label=$1 exe=$2 size rsrc
  size=$(stat -c %s "$exe")
  rsrc=$(rsrc_bytes "$exe")
  outside=$((size - rsrc))
  printf '%-16s %7d bytes, .rsrc %7d, outside .rsrc %6d\n' "$label" "$size" "$rsrc" "$outside"
}

report tolvane.exe "$build/app/tolvane.exe"
tolvane=$outside
report bare_dialog.exe "$build/tools/size_reference/bare_dialog.exe"
reference=$outside
# Two decimals, in integer arithmetic.
hundredths=$(((tolvane * 100 + reference / 2) / reference))
printf 'ratio outside .rsrc: %d.%02d (limit: 4.50, i.e. %d bytes)\n' \
  $((hundredths / 100)) $((hundredths % 100)) $((reference * 9 / 2))

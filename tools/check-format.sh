#!/usr/bin/env bash
# Fails when a C++ source file of the tree differs from what clang-format
# makes of it with the committed .clang-format (Debian's clang-format).
#   tools/check-format.sh          check every tracked .cpp and .h file
#   tools/check-format.sh --fix    format them in place instead
# The .inc and .def lists are left out: each line is one row of a table that
# several macros expand, written to be read as a table.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i -- "${files[@]}"
else
  clang-format --dry-run -Werror -- "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format has them ($(clang-format --version))"
fi

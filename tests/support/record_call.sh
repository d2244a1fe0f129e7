#!/usr/bin/env bash
# Stands in for the program it is linked as (a link of that name in a folder
# early on PATH): appends the arguments and the environment it was given to
# $RECORD_CALLS_LOG, then runs the real program, the next one of that name on
# PATH, with the same arguments, input and output.
set -euo pipefail
name=$(basename "$0")
here=$(cd "$(dirname "$0")" && pwd)
{
  echo "=== $name"
  printf 'argument: %s\n' "$@"
  env | sed 's/^/environment: /'
} >>"$RECORD_CALLS_LOG"

IFS=: read -r -a folders <<<"$PATH"
for folder in "${folders[@]}"; do
  if [ -z "$folder" ] || [ "$(cd "$folder" 2>/dev/null && pwd)" = "$here" ]; then continue; fi
  if [ -x "$folder/$name" ]; then exec "$folder/$name" "$@"; fi
done
echo "record_call: no $name on PATH but this stand-in" >&2
exit 127

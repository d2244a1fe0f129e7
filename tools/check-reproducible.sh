#!/usr/bin/env bash
# Fails unless a second, independent build of a preset gives a tolvane.exe
# with the same bytes as the preset's own build directory holds, and prints
# the SHA-256 of it.
#   tools/check-reproducible.sh [preset]        (default: win32)
#
# The second build reuses nothing of the first, not even the configure cache:
# it runs in a copy of this tree (the files git tracks or would track, as they
# are on disk) under a temporary directory, so both the source and the build
# paths differ, in length too, and it runs later, in another time zone and
# locale and with another umask. The first build is build/<preset>, brought up
# to date here; in CI that is a clean build of a fresh checkout, elsewhere an
# incremental one, which must give the same bytes all the same.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
preset=${1:-win32}

echo "--- $preset: the build in build/$preset"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target tolvane >/dev/null
first=$src/build/$preset/app/tolvane.exe

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/tree
# A path of the same length would hide a path whose length shows in the file.
[ ${#copy} -ne ${#src} ] || copy=$work/tree-copy

mkdir "$copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
  tar --null -T - -cf - | tar -C "$copy" -xf -

echo "--- $preset: the same sources again, in $copy"
started=$SECONDS
(
  cd "$copy"
  umask 0027
  export TZ=XYZ-13:45 LC_ALL=C.UTF-8
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target tolvane >/dev/null
)
echo "second build: $((SECONDS - started)) s"
second=$copy/build/$preset/app/tolvane.exe

sha256sum "$first" "$second"
if ! cmp -s "$first" "$second"; then
  cmp -l "$first" "$second" >"$work/differences" || true
  echo "FAIL: the two builds of $preset differ in $(wc -l <"$work/differences") bytes; the first (offset, then both bytes in octal):"
  head -n 10 "$work/differences"
  for path in "$src" "$copy"; do
    if grep -qaF "$path" "$first" "$second"; then echo "a build path is in the file: $path"; fi
  done
  trap - EXIT
  echo "both builds kept: build/$preset and $copy/build/$preset"
  exit 1
fi
echo "$preset: tolvane.exe is reproducible, SHA-256 $(sha256sum <"$first" | cut -d' ' -f1)"

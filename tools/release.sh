#!/usr/bin/env bash
# Builds the shipping tolvane.exe of this commit in a fresh build directory and
# writes the release into dist/ (made anew each time):
#   tolvane-<version>-win32.zip  tolvane.exe and README.txt, the README's
#                                "What it does", "Security" and
#                                "For administrators"
#   tolvane.exe                  the same executable, loose, to check it by
#   SHA256SUMS                   the SHA-256 of both
# <version> is the one in the executable's version block. The zip is as
# reproducible as the executable: fixed member order, permissions and times
# (the commit's time, or SOURCE_DATE_EPOCH when it is set), no extra fields.
#   tools/release.sh [README]    README: where the sections come from
#                                (default README.md; another file for trying
#                                the packaging out)
set -euo pipefail
readme=$(realpath "${1:-$(dirname "$0")/../README.md}")
cd "$(dirname "$0")/.."
top=$PWD
started=$SECONDS

tools/install-deps.sh release

# A release is what its commit builds, so that anyone can build it again.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! git rev-parse --verify -q HEAD >/dev/null; then
    echo "release: not a git checkout; set SOURCE_DATE_EPOCH to the sources' time" >&2
    exit 1
  fi
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
fi
if git rev-parse --verify -q HEAD >/dev/null; then
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: the tree has uncommitted changes; commit or stash them first:" >&2
    git status --short --untracked-files=no >&2
    exit 1
  fi
  echo "release of commit $(git rev-parse HEAD)"
fi

# The README's sections for the people who run and deploy the tool: each
# from its "## " heading to the next one (a "## " inside a fenced block is
# no heading): what it does, its security, then the administrators' part.
readme_sections() {
  awk '
    /^```/ { fenced = !fenced }
    !fenced && /^## / {
      section = ($0 == "## What it does") ? "user" : ($0 == "## Security") ? "security" : \
                ($0 == "## For administrators") ? "admin" : ""
    }
    section != "" { text[section] = text[section] $0 "\n" }
    END {
      split("user security admin", order, " ")
      split("What it does|Security|For administrators", heading, "|")
      for (i = 1; i <= 3; i++) {
        if (text[order[i]] == "") {
          print "release: README has no \"## " heading[i] "\" section" > "/dev/stderr"
          exit 1
        }
      }
      for (i = 1; i <= 3; i++) {
        s = text[order[i]]
        sub(/\n+$/, "\n", s)
        printf "%s%s", (i > 1 ? "\n" : ""), s
      }
    }' "$1"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/stage"
# Windows' Notepad reads it: CR LF line ends, and a byte-order mark so that
# the dashes and quotes show as UTF-8 rather than in the ANSI code page.
{
  printf '\xef\xbb\xbf'
  readme_sections "$readme" | sed 's/$/\r/'
} >"$work/stage/README.txt"

echo "=== win32: configure and build in $work/build"
cmake --preset win32 -B "$work/build" >/dev/null
cmake --build "$work/build" --target tolvane --parallel 2
ctest --test-dir "$work/build" -R '^windows_exe_properties$' --output-on-failure
exe=$work/build/app/tolvane.exe

version=$(i686-w64-mingw32-windres -i "$exe" -O rc |
  sed -n 's/^ *VALUE "ProductVersion", "\([^"]*\)"$/\1/p')
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "release: no version a.b.c.d in the executable's version block (got '$version')" >&2
  exit 1
fi

cp "$exe" "$work/stage/tolvane.exe"
chmod 0755 "$work/stage/tolvane.exe"
chmod 0644 "$work/stage/README.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$work/stage/tolvane.exe" "$work/stage/README.txt"

zip=tolvane-$version-win32.zip
rm -rf dist
mkdir dist
# -X: no extra fields (owners, precise times); -D: no directory entries; the
# times are stored as local time, hence UTC.
(cd "$work/stage" && TZ=UTC zip -X -D -9 -q "$top/dist/$zip" tolvane.exe README.txt)
cp -p "$work/stage/tolvane.exe" dist/tolvane.exe
(cd dist && sha256sum "$zip" tolvane.exe >SHA256SUMS)

echo "=== release $version, in $((SECONDS - started)) s"
ls -l dist
cat dist/SHA256SUMS

#!/usr/bin/env bash
# Builds the shipping tolvane.exe of this commit in a fresh build directory
# (or --build-dir's) and writes the release into dist/ (made anew each time):
#   tolvane-<version>-win32.zip  tolvane.exe and README.txt, the README's
#                                "What it does", "Security" and
#                                "For administrators"
#   tolvane.exe                  the same executable, loose, to check it by
#   SHA256SUMS                   the SHA-256 of both
# <version> is the one in the executable's version block. The zip is as
# reproducible as the executable: fixed member order, permissions and times
# (the commit's time, or SOURCE_DATE_EPOCH when it is set), no extra fields.
#
# Signed (Authenticode, SHA-256, with osslsigncode), the exe in both places
# is the signed one, SHA256SUMS is of the files as shipped, and
#   tolvane.exe.unsigned.sha256  the SHA-256 of tolvane.exe without its
#                                signature: the exe the commit builds
# The signature is verified, and taken off a copy again to show that the
# copy is the exe built, before anything is written to dist/.
#
#   tools/release.sh [options] [README]
#     README                      where the sections come from (default
#                                 README.md; another file for trying the
#                                 packaging out)
#     --build-dir DIR             build in DIR, kept, instead of a fresh
#                                 temporary folder: a second release of the
#                                 commit (after a wrong PIN, say) compiles
#                                 nothing again; a build brought up to date
#                                 gives the same bytes as a fresh one
#   signing, with a key from a file or on a token:
#     --sign-pkcs12 FILE          key and certificate chain from a PKCS#12 file
#     --sign-pkcs11 MODULE --key URI --cert FILE
#                                 the key on a token (URI: pkcs11:...), through
#                                 its PKCS#11 module; FILE: the chain as PEM,
#                                 the signing certificate first
#     --pass-file FILE            the password or PIN, on the file's first line;
#                                 without it, asked for on the terminal
#     --timestamp URL             an RFC 3161 timestamp server; repeated, tried
#                                 in order; signing needs one, or
#     --no-timestamp              a signature that dies with its certificate
#     --ca FILE                   the roots the signature and the timestamp must
#                                 verify against (default: the system's)
#     --url URL                   the project's link in the signature
# Every input is checked before the build where it can be. A failure ends
# the script with one line that says which input is wrong, and leaves no
# dist/: an earlier one is removed first, and the new one is assembled
# aside and moved there only when every check has passed.
set -euo pipefail
# Nothing of an earlier release may pass for this one, whatever ends it.
rm -rf "$(dirname "$0")/../dist"

usage() {
  echo "release: $*; the options: the comment at the top of $0" >&2
  exit 2
}
# A path given relative to where the script was started.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

readme_arg="" build_dir="" sign_mode="" sign_pkcs12="" sign_module="" sign_key=""
sign_cert="" sign_pass_file="" sign_ca=/etc/ssl/certs/ca-certificates.crt sign_url=""
sign_timestamps=() no_timestamp=0 signing_options=()
while [ $# -gt 0 ]; do
  option=$1
  case $option in
    --build-dir | --sign-pkcs12 | --sign-pkcs11 | --key | --cert | --pass-file | --timestamp | --ca | --url)
      [ $# -ge 2 ] || usage "$option needs a value"
      value=$2
      shift 2
      ;;
    --no-timestamp) shift ;;
    -*) usage "unknown option $option" ;;
    *)
      [ -z "$readme_arg" ] || usage "one README at most"
      readme_arg=$1
      shift
      continue
      ;;
  esac
  case $option in
    --build-dir) build_dir=$(absolute "$value") ;;
    --sign-pkcs12 | --sign-pkcs11)
      [ -z "$sign_mode" ] || usage "one of --sign-pkcs12 and --sign-pkcs11, once"
      if [ "$option" = --sign-pkcs12 ]; then
        sign_mode=pkcs12 sign_pkcs12=$(absolute "$value")
      else
        # A bare name is the loader's to find.
        sign_mode=pkcs11 sign_module=$value
        [[ $value != */* ]] || sign_module=$(absolute "$value")
      fi
      ;;
    *)
      signing_options+=("$option")
      case $option in
        --key) sign_key=$value ;;
        --cert) sign_cert=$(absolute "$value") ;;
        --pass-file) sign_pass_file=$(absolute "$value") ;;
        --timestamp) sign_timestamps+=("$value") ;;
        --no-timestamp) no_timestamp=1 ;;
        --ca) sign_ca=$(absolute "$value") ;;
        --url) sign_url=$value ;;
      esac
      ;;
  esac
done
if [ -z "$sign_mode" ]; then
  [ ${#signing_options[@]} -eq 0 ] || usage "${signing_options[0]} goes with --sign-pkcs12 or --sign-pkcs11"
else
  if [ "$sign_mode" = pkcs11 ]; then
    [ -n "$sign_key" ] || usage "--sign-pkcs11 needs --key URI"
    [ -n "$sign_cert" ] || usage "--sign-pkcs11 needs --cert FILE"
  else
    [ -z "$sign_key$sign_cert" ] || usage "--key and --cert go with --sign-pkcs11"
  fi
  if [ "$no_timestamp" = 1 ]; then
    [ ${#sign_timestamps[@]} -eq 0 ] || usage "--timestamp and --no-timestamp exclude each other"
  else
    [ ${#sign_timestamps[@]} -gt 0 ] ||
      usage "signing needs --timestamp URL (without a timestamp the signature dies with the certificate), or --no-timestamp"
  fi
fi

readme=$(realpath "${readme_arg:-$(dirname "$0")/../README.md}")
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
assembly=""
trap 'rm -rf "$work" ${assembly:+"$assembly"}' EXIT
mkdir "$work/stage"
# Windows' Notepad reads it: CR LF line ends, and a byte-order mark so that
# the dashes and quotes show as UTF-8 rather than in the ANSI code page.
{
  printf '\xef\xbb\xbf'
  readme_sections "$readme" | sed 's/$/\r/'
} >"$work/stage/README.txt"

if [ -n "$sign_mode" ]; then
  # shellcheck source=tools/authenticode.sh
  . tools/authenticode.sh
  sign_check_inputs
fi

build=${build_dir:-$work/build}
echo "=== win32: configure and build in $build"
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target tolvane --parallel 2
ctest --test-dir "$build" -R '^windows_exe_properties$' --output-on-failure
exe=$build/app/tolvane.exe

# The executable's version block: the version names the zip, the
# description names the program in the signature (the elevation prompt
# shows it).
version_block() {
  i686-w64-mingw32-windres -i "$exe" -O rc | sed -n 's/^ *VALUE "'"$1"'", "\([^"]*\)"$/\1/p'
}
version=$(version_block ProductVersion)
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "release: no version a.b.c.d in the executable's version block (got '$version')" >&2
  exit 1
fi

if [ -n "$sign_mode" ]; then
  description=$(version_block FileDescription)
  [ -n "$description" ] || sign_fail "no FileDescription in the executable's version block"
  echo "=== signing: ${sign_timestamps[*]:-no timestamp}"
  sign_exe "$exe" "$work/stage/tolvane.exe" "$description"
  sign_verify "$work/stage/tolvane.exe" $((${#sign_timestamps[@]} > 0))
  sign_check_strips_back "$work/stage/tolvane.exe" "$exe"
else
  cp "$exe" "$work/stage/tolvane.exe"
fi
chmod 0755 "$work/stage/tolvane.exe"
chmod 0644 "$work/stage/README.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$work/stage/tolvane.exe" "$work/stage/README.txt"

# Assembled beside dist/, on the same file system, so that the release
# appears there whole or not at all.
zip=tolvane-$version-win32.zip
assembly=$(mktemp -d "$top/.dist.XXXXXX")
chmod "$(printf %o $((0777 & ~$(umask))))" "$assembly"
# -X: no extra fields (owners, precise times); -D: no directory entries; the
# times are stored as local time, hence UTC.
(cd "$work/stage" && TZ=UTC zip -X -D -9 -q "$assembly/$zip" tolvane.exe README.txt)
cp -p "$work/stage/tolvane.exe" "$assembly/tolvane.exe"
(cd "$assembly" && sha256sum "$zip" tolvane.exe >SHA256SUMS)
if [ -n "$sign_mode" ]; then
  (cd "$(dirname "$exe")" && sha256sum tolvane.exe) >"$assembly/tolvane.exe.unsigned.sha256"
fi
mv -T "$assembly" dist
assembly=""

echo "=== release $version${sign_mode:+, signed}, in $((SECONDS - started)) s"
ls -l dist
cat dist/SHA256SUMS

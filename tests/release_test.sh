#!/usr/bin/env bash
# tools/release.sh end to end, unsigned and signed, on a copy of this tree
# made a git checkout of its own (the release refuses a tree with changes):
#  - the unsigned release: its three files, its exe the win32 preset's;
#  - a release signed from a PKCS#12 file, timestamped by a responder on
#    loopback (the first server given is dead, the second answers), and one
#    signed through a SoftHSM2 token with the PIN typed on a terminal: each
#    verifies against the test root, names its signer and the description,
#    strips back to the unsigned exe's bytes, and its
#    tolvane.exe.unsigned.sha256 passes in the unsigned release's dist/;
#  - the password and the PIN in no argument or environment of openssl and
#    osslsigncode (stand-ins early on PATH record what they are given);
#  - Windows' own verdict, WinVerifyTrust under Wine, on the signed,
#    unsigned and changed exe; the exe's static checks on the signed one;
#  - each bad input as a row of one table, with a stale dist/ in place: a
#    non-zero end, one line that says which, no dist/; a wrong PIN tried
#    once (a module between the signing and the token counts the logins).
# Every key, certificate, token and timestamp authority is made in a
# temporary folder, and everything runs in a network namespace of its own
# with only loopback up.
#   tests/release_test.sh <win_verify_trust.exe> <wine prefix> <win32 tolvane.exe> <kept>
# win_verify_trust.exe: the 64-bit one; the Wine prefix is made when missing.
# win32 tolvane.exe: the win32 preset's build of the same tree.
# kept: receives unsigned/ and signed/, the dist/ of the unsigned and the
# PKCS#12-signed release, for checks that run the exe.
set -euo pipefail
export LC_ALL=C
if [ $# -ne 4 ]; then
  echo "usage: $0 <win_verify_trust.exe> <wine prefix> <win32 tolvane.exe> <kept>" >&2
  exit 2
fi

if [ -z "${TOLVANE_IN_SANDBOX:-}" ]; then
  # Without root, a user namespace grants the rights the network one needs.
  map=""
  [ "$(id -u)" -eq 0 ] || map="--map-root-user"
  TOLVANE_IN_SANDBOX=1 exec unshare -n -m $map "$0" "$@"
fi
ip link set lo up
# A proxy would take even loopback requests elsewhere.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

verdict_exe=$(realpath "$1")
prefix=$(realpath -m "$2")
preset_exe=$(realpath "$3")
kept=$(realpath -m "$4")
src=$(cd "$(dirname "$0")/.." && pwd)
softhsm=/usr/lib/softhsm/libsofthsm2.so
description="DNS repair tool"  # the version block's FileDescription
publisher="Tolvane Test Publisher"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-release-test.XXXXXX")
tsa_pid=""
trap '[ -z "$tsa_pid" ] || kill "$tsa_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
step() { echo "--- $* (at $SECONDS s)"; }
die() {
  echo "FAIL: $*"
  exit 1
}

osslsigncode --version 2>&1 | sed -n 1p
step "keys, certificates, a token and a timestamp authority in $tmp/pki"
pki=$tmp/pki
mkdir "$pki"
# shellcheck source=tests/support/signing_pki.sh
. "$src/tests/support/signing_pki.sh"
pki_make_root
pki_key signer
pki_key other
pki_issue signer signer "$publisher" code_signing "-1 day" "+30 days"
pki_issue tls_only signer "$publisher" tls_only "-1 day" "+30 days"
pki_issue no_eku signer "$publisher" no_eku "-1 day" "+30 days"
pki_issue expired signer "$publisher" code_signing "-30 days" "-1 day"
pki_issue not_yet_valid signer "$publisher" code_signing "+1 day" "+30 days"
password=pw-$(openssl rand -hex 12)
pin=$(openssl rand -hex 6)
printf '%s\n' "$password" >"$pki/password"
printf '%s\n' "$pin" >"$pki/pin"
printf 'not-the-password\n' >"$pki/wrong-password"
printf 'not-the-pin\n' >"$pki/wrong-pin"
for name in signer tls_only no_eku expired not_yet_valid; do pki_pkcs12 "$name" signer "$password"; done
for name in signer expired; do cat "$pki/$name.pem" "$pki/root.pem" >"$pki/$name-chain.pem"; done
pki_token tolvane-test "$pin" signer other
signer_uri="pkcs11:token=tolvane-test;object=signer;type=private"
other_uri="pkcs11:token=tolvane-test;object=other;type=private"
pki_timestamp_authority "$src/tests/support/timestamp_responder.py"
dead_url=http://127.0.0.1:1/
step "a PKCS#11 module in front of the token that counts logins"
c++ -std=c++17 -Wall -Wextra -Werror -shared -fPIC -o "$tmp/login_counter.so" \
  "$src/tests/support/pkcs11_login_counter.cpp" -ldl
echo 'not a library' >"$pki/not-a-module.so"

step "a copy of the tree, committed: $tmp/tree"
tree=$tmp/tree
mkdir "$tree"
(
  cd "$src"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
    tar --null -T - -cf -
) | tar -C "$tree" -xf -
(
  cd "$tree"
  git init -q
  git add -A
  GIT_AUTHOR_DATE="@$(git -C "$src" log -1 --format=%ct)"
  export GIT_AUTHOR_DATE GIT_COMMITTER_DATE=$GIT_AUTHOR_DATE
  git -c user.name=release-test -c user.email=release-test@invalid -c commit.gpgsign=false \
    commit -q -m "the tree under test"
)
# Every release builds in one folder: only the first compiles. In a session
# of its own, without a terminal: nothing can wait for a typed password.
release() { (cd "$tree" && setsid -w tools/release.sh --build-dir "$tmp/build" "$@"); }
verify_options=(-CAfile "$pki/root.pem" -TSA-CAfile "$pki/root.pem")
if osslsigncode -h 2>&1 | grep -q -- '-ignore-cdp'; then verify_options+=(-ignore-cdp); fi

step "the unsigned release (builds the exe)"
release >"$tmp/unsigned.log" 2>&1 || {
  cat "$tmp/unsigned.log"
  die "the unsigned release failed"
}
unsigned=$tmp/unsigned
cp -a "$tree/dist" "$unsigned"
# files DIR: the names in DIR, in one line.
files() { (cd "$1" && echo *); }
zip_name=$(cd "$unsigned" && echo tolvane-*-win32.zip)
[ "$(files "$unsigned")" = "SHA256SUMS $zip_name tolvane.exe" ] ||
  fail "the unsigned release holds: $(files "$unsigned")"
cmp -s "$unsigned/tolvane.exe" "$preset_exe" || fail "the unsigned release's exe is not the win32 preset's"
(cd "$unsigned" && sha256sum --quiet -c SHA256SUMS) || fail "the unsigned release's SHA256SUMS"

# check_signed NAME DIST URL: a signed release's files, signature, signer,
# description, timestamp, and its way back to the unsigned bytes.
check_signed() {
  local name=$1 dist=$2 url=$3
  [ "$(files "$dist")" = "SHA256SUMS $zip_name tolvane.exe tolvane.exe.unsigned.sha256" ] ||
    fail "$name: the release holds: $(files "$dist")"
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "$name: SHA256SUMS"
  unzip -p "$dist/$zip_name" tolvane.exe | cmp -s - "$dist/tolvane.exe" || fail "$name: the zip's exe is not the loose one"
  osslsigncode verify "${verify_options[@]}" -in "$dist/tolvane.exe" >"$tmp/$name.verify" 2>&1 ||
    fail "$name: osslsigncode verify fails"
  local line
  for line in 'Signature verification: ok' 'Timestamp Server Signature verification: ok'; do
    grep -qx "$line" "$tmp/$name.verify" || fail "$name: verify lacks '$line'"
  done
  grep -q "Subject: /CN=$publisher\$" "$tmp/$name.verify" || fail "$name: the signer is not $publisher"
  grep -q "Text description: $description\$" "$tmp/$name.verify" || fail "$name: the description is not '$description'"
  [ -z "$url" ] || grep -q "URL description: $url\$" "$tmp/$name.verify" || fail "$name: the link is not $url"
  osslsigncode remove-signature -in "$dist/tolvane.exe" -out "$tmp/$name.stripped.exe" >/dev/null
  cmp -s "$tmp/$name.stripped.exe" "$unsigned/tolvane.exe" || fail "$name: stripped, it is not the unsigned exe"
  (cd "$unsigned" && sha256sum --quiet -c "$dist/tolvane.exe.unsigned.sha256") ||
    fail "$name: tolvane.exe.unsigned.sha256 fails in the unsigned release"
}

# Stand-ins that record what the release hands openssl and osslsigncode.
mkdir "$tmp/stand-ins"
for program in openssl osslsigncode; do ln -s "$src/tests/support/record_call.sh" "$tmp/stand-ins/$program"; done
export RECORD_CALLS_LOG=$tmp/calls.log
# check_secret_kept NAME SECRET: the recorded calls include a signing, and
# SECRET in no argument and no environment.
check_secret_kept() {
  grep -qx 'argument: sign' "$RECORD_CALLS_LOG" || fail "$1: the stand-ins recorded no signing"
  if grep -qF -- "$2" "$RECORD_CALLS_LOG"; then
    fail "$1: the secret reached a child's arguments or environment:"
    grep -F -- "$2" "$RECORD_CALLS_LOG" | sort -u
  fi
}

step "signed from a PKCS#12 file, timestamped by the second server"
project_url=https://example.invalid/tolvane
: >"$RECORD_CALLS_LOG"
if PATH=$tmp/stand-ins:$PATH release --sign-pkcs12 "$pki/signer.p12" --pass-file "$pki/password" \
  --timestamp "$dead_url" --timestamp "$tsa_url" --ca "$pki/root.pem" --url "$project_url" \
  </dev/null >"$tmp/pkcs12.log" 2>&1; then
  cp -a "$tree/dist" "$tmp/pkcs12"
  check_signed pkcs12 "$tmp/pkcs12" "$project_url"
  check_secret_kept pkcs12 "$password"
  ! grep -qF -- "$password" "$tmp/pkcs12.log" || fail "pkcs12: the password is in the release's output"
else
  cat "$tmp/pkcs12.log"
  fail "the release signed from PKCS#12 failed"
fi

step "signed through a SoftHSM2 token, the PIN typed on a terminal"
: >"$RECORD_CALLS_LOG"
command=$(printf '%q ' "$tree/tools/release.sh" --build-dir "$tmp/build" --sign-pkcs11 "$softhsm" \
  --key "$signer_uri" --cert "$pki/signer-chain.pem" --timestamp "$tsa_url" --ca "$pki/root.pem")
if printf '%s\n' "$pin" | PATH=$tmp/stand-ins:$PATH SHELL=/bin/bash script -qec "$command" /dev/null \
  >"$tmp/pkcs11.log" 2>&1; then
  grep -q 'PIN of the token: ' "$tmp/pkcs11.log" || fail "pkcs11: the PIN was not asked for"
  cp -a "$tree/dist" "$tmp/pkcs11"
  check_signed pkcs11 "$tmp/pkcs11" ""
  check_secret_kept pkcs11 "$pin"
else
  cat "$tmp/pkcs11.log"
  fail "the release signed through the token failed"
fi
unset RECORD_CALLS_LOG

step "signed without a timestamp, when asked"
if release --sign-pkcs12 "$pki/signer.p12" --pass-file "$pki/password" --no-timestamp --ca "$pki/root.pem" \
  </dev/null >"$tmp/untimed.log" 2>&1; then
  osslsigncode verify "${verify_options[@]}" -in "$tree/dist/tolvane.exe" >"$tmp/untimed.verify" 2>&1 ||
    fail "untimed: osslsigncode verify fails"
  grep -qx 'Signature verification: ok' "$tmp/untimed.verify" || fail "untimed: the signature does not verify"
  ! grep -q 'Timestamp Server Signature' "$tmp/untimed.verify" || fail "untimed: it has a timestamp"
else
  cat "$tmp/untimed.log"
  fail "the release signed without a timestamp failed"
fi

step "bad inputs, each with a stale dist/ in place"
# bad_input WHAT MESSAGE OPTIONS...: the release, without a terminal, ends
# non-zero with MESSAGE in its one line on standard error, and no dist/.
bad_input() {
  local what=$1 message=$2 status=0
  shift 2
  mkdir -p "$tree/dist"
  echo stale >"$tree/dist/tolvane.exe"
  release "$@" </dev/null >"$tmp/bad.out" 2>"$tmp/bad.err" || status=$?
  if [ "$status" -eq 0 ]; then
    fail "$what: the release succeeded"
  elif [ "$(wc -l <"$tmp/bad.err")" -ne 1 ] || ! grep -qF -- "$message" "$tmp/bad.err"; then
    fail "$what: want one line with '$message' on standard error, got:"
    cat "$tmp/bad.err"
  fi
  [ ! -e "$tree/dist" ] || fail "$what: dist/ is there after the failure"
  echo "$what: $(head -n 1 "$tmp/bad.err")"
}
pkcs12() { echo --sign-pkcs12 "$pki/$1.p12" --pass-file "$pki/password" --timestamp "$tsa_url" --ca "$pki/root.pem"; }
token() { echo --sign-pkcs11 "$1" --key "$2" --cert "$pki/$3-chain.pem" --timestamp "$tsa_url" --ca "$pki/root.pem"; }
export PKCS11_COUNTED_MODULE=$softhsm PKCS11_LOGIN_LOG=$tmp/logins
# The paths hold no blanks: the rows are split on them.
# shellcheck disable=SC2046
{
  bad_input "missing key file" "key file not found: $pki/absent.p12" $(pkcs12 absent)
  bad_input "missing password file" "password file not found" $(pkcs12 signer) --pass-file "$pki/absent"
  bad_input "wrong password" "wrong password for $pki/signer.p12" $(pkcs12 signer) --pass-file "$pki/wrong-password"
  bad_input "no password file, no terminal" "no terminal to ask for the PIN" $(token "$softhsm" "$signer_uri" signer)
  bad_input "wrong PIN" "wrong PIN" $(token "$tmp/login_counter.so" "$signer_uri" signer) --pass-file "$pki/wrong-pin"
  bad_input "key not the certificate's" "the key does not match the certificate" \
    $(token "$softhsm" "$other_uri" signer) --pass-file "$pki/pin"
  bad_input "module that will not load" "module will not load: $pki/not-a-module.so" \
    $(token "$pki/not-a-module.so" "$signer_uri" signer) --pass-file "$pki/pin"
  bad_input "TLS-only certificate" "is not for code signing" $(pkcs12 tls_only)
  bad_input "certificate without extended key usage" "is not for code signing" $(pkcs12 no_eku)
  bad_input "expired certificate" "has expired" $(pkcs12 expired)
  bad_input "expired certificate, token" "has expired" $(token "$softhsm" "$signer_uri" expired) --pass-file "$pki/pin"
  bad_input "certificate not valid yet" "is not valid yet" $(pkcs12 not_yet_valid)
  bad_input "no timestamp server answers" "no timestamp server answered" \
    --sign-pkcs12 "$pki/signer.p12" --pass-file "$pki/password" --timestamp "$dead_url" \
    --timestamp http://127.0.0.1:2/ --ca "$pki/root.pem"
  bad_input "signing without a timestamp" "signing needs --timestamp" \
    --sign-pkcs12 "$pki/signer.p12" --pass-file "$pki/password" --ca "$pki/root.pem"
}
# Tokens lock after a few wrong tries: the wrong PIN was tried exactly once.
logins=$(cat "$tmp/logins" 2>/dev/null || true)
[ "$logins" = "C_Login 0xa0" ] || fail "the wrong PIN: want one login refused with CKR_PIN_INCORRECT (0xa0), got: ${logins:-none}"

step "WinVerifyTrust under Wine: signed, signed on the token, unsigned, changed"
mkdir "$tmp/trust"
cp "$tmp/pkcs12/tolvane.exe" "$tmp/trust/signed.exe" 2>/dev/null || true
cp "$tmp/pkcs11/tolvane.exe" "$tmp/trust/token.exe" 2>/dev/null || true
cp "$unsigned/tolvane.exe" "$tmp/trust/unsigned.exe"
if [ -f "$tmp/trust/signed.exe" ]; then
  # One byte of code, after signing.
  cp "$tmp/trust/signed.exe" "$tmp/trust/changed.exe"
  printf '\x90' | dd of="$tmp/trust/changed.exe" bs=1 seek=4096 conv=notrunc status=none
  cmp -s "$tmp/trust/signed.exe" "$tmp/trust/changed.exe" && die "the changed exe is not changed"
fi
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
verdicts=$("$src/tools/run-in-sandbox.sh" "$prefix" "$verdict_exe" \
  "$(windows_path "$tmp/trust/signed.exe")" "$(windows_path "$tmp/trust/token.exe")" \
  "$(windows_path "$tmp/trust/unsigned.exe")" "$(windows_path "$tmp/trust/changed.exe")" | tr -d '\r')
# 0: the signature holds; TRUST_E_NOSIGNATURE; TRUST_E_BAD_DIGEST.
expected=$'0x00000000\n0x00000000\n0x800B0100\n0x80096010'
[ "$verdicts" = "$expected" ] || fail "WinVerifyTrust: want $(tr '\n' ' ' <<<"$expected"), got $(tr '\n' ' ' <<<"$verdicts")"
echo "verdicts: $(tr '\n' ' ' <<<"$verdicts")"

step "the exe's static checks on the signed exe"
minor=$(sed -n 's/^TOLVANE_SUBSYSTEM_MINOR:INTERNAL=//p' "$tmp/build/CMakeCache.txt")
if [ -f "$tmp/pkcs12/tolvane.exe" ]; then
  "$src/tools/check-windows-exe.sh" "$tmp/pkcs12/tolvane.exe" 4 "$minor" "$src/tests/data/import_dlls.txt" \
    "$src/tests/data/win32_imports.txt" || fail "the signed exe fails the exe's static checks"
fi

rm -rf "$kept"
mkdir -p "$kept"
cp -a "$unsigned" "$kept/unsigned"
[ ! -d "$tmp/pkcs12" ] || cp -a "$tmp/pkcs12" "$kept/signed"
echo "kept: $kept/unsigned, $kept/signed"

if [ "$failures" -ne 0 ]; then
  echo "release test: $failures check(s) failed"
  exit 1
fi
echo "release test: all checks passed"

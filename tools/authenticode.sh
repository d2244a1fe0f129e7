# shellcheck shell=bash disable=SC2154  # the settings come from release.sh
# Authenticode signing of the release's tolvane.exe with osslsigncode, for
# tools/release.sh. Sourced, not run: the password or PIN stays in this
# shell's memory and reaches openssl and osslsigncode on a file descriptor,
# never in a process's arguments or a child's environment.
#
# release.sh sets, before calling these:
#   sign_mode        pkcs12 or pkcs11
#   sign_pkcs12      the PKCS#12 file (pkcs12)
#   sign_module      the PKCS#11 module, sign_key the key's pkcs11: URI,
#   sign_cert        the chain as PEM, signing certificate first (pkcs11)
#   sign_pass_file   where the password or PIN is, or empty: ask on the terminal
#   sign_timestamps  RFC 3161 servers, tried in order (array; empty: none)
#   sign_ca          the roots the signature and the timestamp must chain to
#   sign_url         the project link in the signature, or empty
#   work             a private temporary folder
# Every failure ends the script with one line on standard error that says
# which input is wrong.

sign_fail() {
  echo "release: $*" >&2
  exit 1
}

# The password or PIN into sign_pass (never exported): from the password
# file's first line, else typed on the terminal.
sign_read_secret() {
  local what=$1
  if [ -n "$sign_pass_file" ]; then
    if [ ! -f "$sign_pass_file" ] || [ ! -r "$sign_pass_file" ]; then
      sign_fail "password file not found or unreadable: $sign_pass_file"
    fi
    IFS= read -r sign_pass <"$sign_pass_file" || [ -n "$sign_pass" ] ||
      sign_fail "password file is empty: $sign_pass_file"
    return
  fi
  if ! { exec 9<>/dev/tty; } 2>/dev/null; then
    sign_fail "no --pass-file, and no terminal to ask for the $what on"
  fi
  printf '%s: ' "$what" >&9
  IFS= read -r -s -u 9 sign_pass || sign_pass=""
  printf '\n' >&9
  exec 9<&-
}

# openssl pkcs12 with the password on descriptor 3; output on standard
# output, errors in $work/pkcs12.err. Files written by a newer Windows use
# algorithms OpenSSL 3 holds in its legacy provider: tried second.
sign_pkcs12() {
  openssl pkcs12 -in "$sign_pkcs12" -passin fd:3 "$@" 3<<<"$sign_pass" 2>"$work/pkcs12.err" ||
    { grep -q unsupported "$work/pkcs12.err" &&
      openssl pkcs12 -legacy -in "$sign_pkcs12" -passin fd:3 "$@" 3<<<"$sign_pass" 2>"$work/pkcs12.err"; }
}

# The signing certificate itself: valid now, and made for code signing.
# Nothing downstream checks this: osslsigncode signs with an expired, a
# not yet valid or a TLS-only certificate without a word, and Windows would
# then show the program as unsigned or from an unknown publisher.
sign_check_certificate() {
  local pem=$1 subject not_before not_after eku
  subject=$(openssl x509 -in "$pem" -noout -subject -nameopt RFC2253 2>/dev/null) ||
    sign_fail "not a PEM certificate: $pem"
  subject=${subject#subject=}
  not_before=$(openssl x509 -in "$pem" -noout -startdate | sed 's/^notBefore=//')
  not_after=$(openssl x509 -in "$pem" -noout -enddate | sed 's/^notAfter=//')
  if [ "$(date -u -d "$not_before" +%s)" -gt "$(date -u +%s)" ]; then
    sign_fail "certificate '$subject' is not valid yet (from $not_before)"
  fi
  openssl x509 -in "$pem" -noout -checkend 0 >/dev/null ||
    sign_fail "certificate '$subject' has expired ($not_after)"
  # A certificate without the extension names no purpose: it counts as
  # lacking code signing.
  eku=$(openssl x509 -in "$pem" -noout -ext extendedKeyUsage 2>/dev/null | sed -n 's/^ *//; 2,$p')
  grep -qw 'Code Signing' <<<"$eku" ||
    sign_fail "certificate '$subject' is not for code signing (extended key usage: ${eku:-none})"
}

# Everything that can be checked before the build, so that a wrong input
# costs no build: the files, the password of a PKCS#12 file, the signing
# certificate. A token's PIN is not tried here: it is tried once, by the
# signing itself.
sign_check_inputs() {
  [ -f "$sign_ca" ] || sign_fail "CA file not found: $sign_ca"
  if [ "$sign_mode" = pkcs12 ]; then
    [ -f "$sign_pkcs12" ] || sign_fail "key file not found: $sign_pkcs12"
    # Without a password file, a file without a password asks for none.
    sign_pass=""
    [ -z "$sign_pass_file" ] || sign_read_secret "password of $sign_pkcs12"
    if ! sign_pkcs12 -noout; then
      grep -qi 'mac verify\|invalid password' "$work/pkcs12.err" ||
        sign_fail "cannot read the PKCS#12 file $sign_pkcs12: $(head -n 1 "$work/pkcs12.err")"
      [ -z "$sign_pass_file" ] || sign_fail "wrong password for $sign_pkcs12"
      sign_read_secret "password of $sign_pkcs12"
      sign_pkcs12 -noout || sign_fail "wrong password for $sign_pkcs12"
    fi
    if ! sign_pkcs12 -nokeys -clcerts >"$work/signer.pem" || [ ! -s "$work/signer.pem" ]; then
      sign_fail "no certificate for the key in $sign_pkcs12"
    fi
    # osslsigncode would sign with whichever certificate matches: the one
    # checked here must be it.
    if ! cmp -s <(sign_pkcs12 -nocerts -noenc | openssl pkey -pubout 2>/dev/null) \
      <(openssl x509 -in "$work/signer.pem" -noout -pubkey); then
      sign_fail "the key does not match the certificate in $sign_pkcs12"
    fi
    sign_check_certificate "$work/signer.pem"
  else
    [ -f "$sign_cert" ] || sign_fail "certificate file not found: $sign_cert"
    openssl x509 -in "$sign_cert" -out "$work/signer.pem" 2>/dev/null ||
      sign_fail "not a PEM certificate: $sign_cert"
    sign_check_certificate "$work/signer.pem"
    sign_read_secret "PIN of the token"
  fi
}

# osslsigncode's message, in a line of ours that says which input is wrong.
sign_failure_reason() {
  local log=$1
  if grep -q 'PIN incorrect' "$log"; then
    echo "wrong PIN for the token (tried once, not again: tokens lock after a few wrong tries)"
  elif grep -q 'PIN locked' "$log"; then
    echo "the token's PIN is locked"
  elif grep -q 'mac verify failure' "$log"; then
    echo "wrong password for $sign_pkcs12"
  elif grep -q 'key values mismatch' "$log"; then
    echo "the key does not match the certificate in ${sign_cert:-$sign_pkcs12}"
  elif grep -q 'Unable to load module\|Unable to load PKCS#11 module' "$log"; then
    echo "the PKCS#11 module will not load: $sign_module"
  elif grep -q 'object not found\|private key was not found' "$log"; then
    echo "no private key on the token at $sign_key"
  elif grep -q 'timestamping failed' "$log"; then
    echo "no timestamp server answered (${sign_timestamps[*]})"
  fi
}

# sign_exe IN OUT DESCRIPTION: OUT is IN signed, SHA-256, with the
# description the elevation prompt shows as the program's name.
sign_exe() {
  local in=$1 out=$2 description=$3 url reason
  local args=(sign -h sha256 -n "$description")
  [ -z "$sign_url" ] || args+=(-i "$sign_url")
  for url in "${sign_timestamps[@]}"; do args+=(-ts "$url"); done
  if [ "$sign_mode" = pkcs12 ]; then
    args+=(-pkcs12 "$sign_pkcs12")
  else
    args+=(-pkcs11module "$sign_module" -key "$sign_key" -certs "$sign_cert")
  fi
  # In a session of its own, without a terminal: nothing can ask for the
  # PIN a second time.
  if ! setsid -w osslsigncode "${args[@]}" -readpass /dev/fd/3 -in "$in" -out "$out" \
    3<<<"$sign_pass" </dev/null >"$work/sign.log" 2>&1; then
    reason=$(sign_failure_reason "$work/sign.log")
    if [ -z "$reason" ]; then
      cat "$work/sign.log" >&2
      reason="signing failed (osslsigncode's output above)"
    fi
    sign_fail "$reason"
  fi
}

# The signature and its timestamp, verified against sign_ca, judged by
# osslsigncode's result lines: it exits 0 and says "Succeeded" even when
# the timestamp's own signature failed to verify.
sign_verify() {
  local signed=$1 timestamped=$2
  local args=(verify -CAfile "$sign_ca" -TSA-CAfile "$sign_ca")
  # Versions that can fetch revocation lists (2.9) are told not to: the
  # release connects to nothing but the timestamp servers. 2.5 lacks both.
  if osslsigncode -h 2>&1 | grep -q -- '-ignore-cdp'; then args+=(-ignore-cdp); fi
  osslsigncode "${args[@]}" -in "$signed" </dev/null >"$work/verify.log" 2>&1 || {
    cat "$work/verify.log" >&2
    sign_fail "the signature does not verify against $sign_ca (osslsigncode's output above)"
  }
  local failed
  failed=$(grep 'verification: ' "$work/verify.log" | grep -v ': ok$' | paste -sd ';' || true)
  [ -z "$failed" ] || sign_fail "the signature does not verify against $sign_ca: $failed"
  grep -qx 'Signature verification: ok' "$work/verify.log" ||
    sign_fail "osslsigncode did not report the signature verified"
  if [ "$timestamped" = 1 ] &&
    ! grep -qx 'Timestamp Server Signature verification: ok' "$work/verify.log"; then
    sign_fail "the timestamp does not verify against $sign_ca"
  fi
}

# The signed exe still proves its sources: without its signature it is,
# byte for byte, the exe the commit builds.
sign_check_strips_back() {
  local signed=$1 built=$2
  osslsigncode remove-signature -in "$signed" -out "$work/stripped.exe" >"$work/strip.log" 2>&1 ||
    sign_fail "osslsigncode cannot remove the signature again: $(tail -n 1 "$work/strip.log")"
  cmp -s "$work/stripped.exe" "$built" ||
    sign_fail "the signed exe, its signature removed, differs from the exe built"
}

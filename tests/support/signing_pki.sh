# shellcheck shell=bash disable=SC2154  # $pki comes from the test
# Keys, certificates, a software token and a timestamp authority for the
# release test, all made in a folder of the test's own. Sourced, not run.
# Every function works in $pki.

# A root CA, and the configuration `openssl ca` issues the rest with: one
# extension section per kind of certificate.
pki_make_root() {
  mkdir -p "$pki/issued"
  : >"$pki/index.txt"
  echo 1000 >"$pki/serial"
  cat >"$pki/ca.cnf" <<EOF
[ca]
default_ca = root
[root]
dir = $pki
database = \$dir/index.txt
serial = \$dir/serial
new_certs_dir = \$dir/issued
certificate = \$dir/root.pem
private_key = \$dir/root.key
default_md = sha256
policy = any
unique_subject = no
[any]
commonName = supplied
[code_signing]
basicConstraints = CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
[tls_only]
basicConstraints = CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
[no_eku]
basicConstraints = CA:false
keyUsage = critical, digitalSignature
[timestamping]
basicConstraints = CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
EOF
  openssl req -x509 -newkey rsa:2048 -noenc -keyout "$pki/root.key" -out "$pki/root.pem" -days 30 \
    -subj "/CN=Tolvane Test Root" -addext basicConstraints=critical,CA:true \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

# pki_key NAME: a new RSA key, NAME.key (PKCS#8, as softhsm2-util imports it).
pki_key() {
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$pki/$1.key" 2>/dev/null
}

# pki_issue NAME KEY "COMMON NAME" SECTION FROM UNTIL: NAME.pem for KEY.key,
# issued by the root with the extensions of SECTION, valid FROM to UNTIL
# (anything `date -d` reads).
pki_issue() {
  local name=$1 key=$2 cn=$3 section=$4 from until
  from=$(date -u -d "$5" +%Y%m%d%H%M%SZ)
  until=$(date -u -d "$6" +%Y%m%d%H%M%SZ)
  openssl req -new -key "$pki/$key.key" -subj "/CN=$cn" -out "$pki/$name.csr"
  openssl ca -batch -notext -config "$pki/ca.cnf" -extensions "$section" -startdate "$from" \
    -enddate "$until" -in "$pki/$name.csr" -out "$pki/$name.pem" 2>/dev/null
}

# pki_pkcs12 NAME KEY PASSWORD: NAME.p12 holding KEY.key, NAME.pem and the
# root, under PASSWORD.
pki_pkcs12() {
  openssl pkcs12 -export -inkey "$pki/$2.key" -in "$pki/$1.pem" -certfile "$pki/root.pem" \
    -passout fd:3 -out "$pki/$1.p12" 3<<<"$3"
}

# pki_token LABEL PIN KEY...: a SoftHSM2 token in $pki/tokens (the
# configuration: $pki/softhsm2.conf, exported as SOFTHSM2_CONF) holding each
# KEY.key under the label KEY.
pki_token() {
  local label=$1 pin=$2 key id=1
  shift 2
  mkdir -p "$pki/tokens"
  printf 'directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n' "$pki/tokens" \
    >"$pki/softhsm2.conf"
  export SOFTHSM2_CONF=$pki/softhsm2.conf
  softhsm2-util --init-token --free --label "$label" --pin "$pin" --so-pin "$pin$pin" >/dev/null
  for key; do
    softhsm2-util --import "$pki/$key.key" --token "$label" --label "$key" --id "0$id" --pin "$pin" >/dev/null
    id=$((id + 1))
  done
}

# pki_timestamp_authority RESPONDER: a timestamp authority's certificate and
# `openssl ts` configuration, and RESPONDER serving it on loopback; its URL
# into tsa_url, its process into tsa_pid.
pki_timestamp_authority() {
  pki_key tsa
  pki_issue tsa tsa "Tolvane Test Timestamps" timestamping "-1 day" "+30 days"
  echo 01 >"$pki/tsa.serial"
  cat >"$pki/tsa.cnf" <<EOF
[tsa]
default_tsa = tsa_config
[tsa_config]
serial = $pki/tsa.serial
signer_cert = $pki/tsa.pem
certs = $pki/root.pem
signer_key = $pki/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
other_policies = 1.2.3.4.2
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
EOF
  python3 "$1" "$pki/tsa.cnf" "$pki/tsa.port" &
  tsa_pid=$!
  local tries=0
  until [ -s "$pki/tsa.port" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$tsa_pid" 2>/dev/null; then
      echo "the timestamp responder did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  # shellcheck disable=SC2034  # for the test
  tsa_url=http://127.0.0.1:$(cat "$pki/tsa.port")/
}

#!/usr/bin/env bash
# In the i386 root file system: one scripted check of an exe under 32-bit
# Wine, with the given resolvers as the system's, logged to the given file.
# Exits with the check's status.
#   check_under_wine32.sh <tolvane.exe> <resolv.conf> <log file>
set -euo pipefail
if [ -z "${TOLVANE_CHECK_NAMESPACE:-}" ]; then
  TOLVANE_CHECK_NAMESPACE=1 exec unshare -m "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
mount --bind "$2" /etc/resolv.conf
log="Z:${3//\//\\}"
exec "$here/../../tools/run-in-sandbox.sh" /tmp/tolvane-release-prefix "$1" /check /log "$log"

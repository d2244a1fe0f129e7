#!/usr/bin/env bash
# Runs a batch of commands in the i386 root file system (tools/i386/
# make-root.sh, made on first use), where 32-bit Wine runs. Usage:
#   tools/i386/run.sh [--share <dir>]... [--timeout <seconds>] <batch> <results dir>
# <batch> has one command per line, "<name> <shell command>". Each runs as
# root with bash, in order, with each shared folder at its own path and no
# network but loopback; its output lands in <results dir>/<name>.out and its
# exit status in <results dir>/<name>.rc, as from a run here.
#
# Where this kernel executes the root's i386 programs, the batch runs in a
# chroot with its own mount, PID and network namespaces. Otherwise it runs in
# one qemu guest for the whole batch (tools/i386/boot-guest.sh) that boots
# Debian's amd64 kernel with the root as its initramfs, without any network
# device; the shared folders and the results are 9p folders.
# Exits 0 when every line has run (whatever their exit statuses), 125 when
# the batch could not run, saying why.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

die() {
  echo "i386: $*" >&2
  exit 125
}

# In the new namespaces: the chroot's own root is a mount point (unshare -m
# in the cases needs that), with a fresh /proc and /tmp, the host's devices,
# and each shared folder and the results at their paths.
if [ -n "${TOLVANE_I386_CHROOT:-}" ]; then
  tree=$TOLVANE_I386_CHROOT
  mount --make-rprivate /
  mount --bind "$tree" "$tree"
  mount -t proc proc "$tree/proc"
  mount --rbind /sys "$tree/sys"
  mount --rbind /dev "$tree/dev"
  mount -t tmpfs tmpfs "$tree/dev/shm"
  mount -t tmpfs tmpfs "$tree/tmp"
  for arg in "$@"; do
    case "$arg" in
      --share=*)
        dir=${arg#--share=}
        mkdir -p "$tree$dir"
        mount --bind "$dir" "$tree$dir"
        ;;
    esac
  done
  results=${*: -1}
  mkdir -p "$tree/run/control"
  mount --bind "$results" "$tree/run/control"
  exec chroot "$tree" /bin/bash /run/control/run-batch.sh
fi

shares=()
timeout=3000
while [ "$#" -gt 2 ]; do
  case "$1" in
    --share) shares+=("$(cd "$2" && pwd)") ;;
    --timeout) timeout=$2 ;;
    *) die "unknown argument $1" ;;
  esac
  shift 2
done
[ "$#" -eq 2 ] || die "usage: $0 [--share <dir>]... [--timeout <seconds>] <batch> <results dir>"
batch=$1
results=$2
[ -f "$batch" ] || die "no batch file $batch"

root=$("$here/make-root.sh" "${TOLVANE_I386_CACHE:-$repo/build/i386-root}") ||
  die "no i386 root file system (see the messages above)"
tree=$root/tree
rm -rf "$results"
mkdir -p "$results"
results=$(cd "$results" && pwd)
cp "$batch" "$results/batch"
cp "$here/run-batch.sh" "$results/run-batch.sh"
started=$(date +%s)
if chroot "$tree" /bin/true 2>/dev/null; then
  echo "i386: this kernel runs i386 programs: the batch runs in a chroot"
  TOLVANE_I386_CHROOT=$tree unshare -m -p -n -f "$0" "${shares[@]/#/--share=}" "$batch" "$results" ||
    die "the chroot could not run the batch"
else
  echo "i386: this kernel cannot run i386 programs: the batch runs in a qemu guest (one boot)"
  # The guest's initramfs: the root packed once, kept beside it.
  if [ ! -f "$root/root.cpio" ]; then
    (cd "$tree" && find . -print0 | cpio --null -o -H newc --quiet) >"$root/root.cpio.tmp"
    mv "$root/root.cpio.tmp" "$root/root.cpio"
  fi
  echo 'exec bash /run/control/run-batch.sh' >"$results/script.sh"
  share_args=()
  for dir in "${shares[@]}"; do share_args+=(--share "$dir"); done
  status=0
  "$here/boot-guest.sh" --image "$root/root.cpio" --kernel "$root/vmlinuz" --control "$results" \
    --timeout "$timeout" "${share_args[@]}" || status=$?
  [ "$status" -eq 0 ] || die "the guest did not run the batch to its end (status $status; console: $results/console.log)"
fi
echo "i386: batch done in $(($(date +%s) - started)) s"
missing=$(awk '!/^[[:space:]]*(#|$)/ { print $1 }' "$batch" | while read -r name; do
  [ -f "$results/$name.rc" ] || echo "$name"
done)
[ -z "$missing" ] || die "no exit status for: $missing"
exit 0

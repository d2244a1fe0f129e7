#!/usr/bin/env bash
# Boots the i386 root file system in a qemu guest (software emulation) and
# runs one script in it; exits with that script's exit status. Usage:
#   boot-guest.sh --image <root.cpio> --kernel <vmlinuz> --control <dir>
#                 [--share <dir>]... [--timeout <seconds>]
# <dir>/script.sh runs in the guest as root, with <control dir> at
# /run/control and each shared folder at its own path; the guest's serial
# console is copied to standard output and to <dir>/console.log.
#
# The guest has no network device at all. Its settings are the ones under
# which 32-bit Wine runs there:
#   -cpu max,-smap  with SMAP, every 32-bit Wine process dies at its first
#                   iret (qemu's TCG mishandles that instruction's stack
#                   reads in 32-bit user mode)
#   -smp 1          on a loaded machine, a second vCPU made each Wine start
#                   four times slower; on a quiet one it gained about 10 %
#   -m 8192         the initramfs root holds at most half of it, and the
#                   end-to-end cases copy a prefix of about 600 MB
set -euo pipefail

image= kernel= control= timeout=3600
shares=()
while [ "$#" -gt 0 ]; do
  case "$1" in
    --image) image=$2 ;;
    --kernel) kernel=$2 ;;
    --control) control=$2 ;;
    --share) shares+=("$(cd "$2" && pwd)") ;;
    --timeout) timeout=$2 ;;
    *) echo "boot-guest: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
die() {
  echo "boot-guest: $*" >&2
  exit 125
}
[ -f "$image" ] && [ -f "$kernel" ] && [ -f "$control/script.sh" ] ||
  die "usage: --image <root.cpio> --kernel <vmlinuz> --control <dir with script.sh>"
command -v qemu-system-x86_64 >/dev/null || die "qemu-system-x86_64 is missing: run tools/install-deps.sh all"

# Each share is a 9p device; the guest mounts it at the host's path.
args=()
{
  echo "set -u"
  # The kernel's own name would be "(none)"; Wine takes the computer's from it.
  echo "hostname tolvane-i386"
  n=0
  for dir in "${shares[@]}"; do
    args+=(-virtfs "local,path=$dir,mount_tag=share$n,security_model=none")
    echo "mkdir -p '$dir' && mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 share$n '$dir' ||"
    echo "  { echo 'guest: cannot mount $dir'; exit 125; }"
    n=$((n + 1))
  done
  echo "cd /run/control && . ./script.sh"
} >"$control/boot.sh"

boot() {
  rm -f "$control/boot.rc" "$control/console.log"
  status=0
  timeout --kill-after=10 "$timeout" qemu-system-x86_64 \
    -machine pc -accel tcg -cpu max,-smap -smp 1 -m 8192 \
    -nodefaults -nic none -display none -no-reboot \
    -kernel "$kernel" -initrd "$image" \
    -append "console=ttyS0 rdinit=/init panic=-1 initramfs_async=0 quiet loglevel=4" \
    -serial stdio -monitor none \
    -virtfs "local,path=$control,mount_tag=control,security_model=none" "${args[@]}" \
    </dev/null 2>&1 | sed -u 's/\r$//' | tee "$control/console.log" || status=$?
}

# A boot that never reached the root's init (seen once under load: "No
# working init found") ran nothing of the batch, so it is tried once more.
boot
if [ "$status" -ne 124 ] && [ ! -f "$control/boot.rc" ] &&
  grep -q -e "No working init found" -e "Initramfs unpacking failed" "$control/console.log"; then
  mv "$control/console.log" "$control/console-first-boot.log"
  echo "boot-guest: the guest never started its init (console: $control/console-first-boot.log); booting again"
  boot
fi
[ "$status" -ne 124 ] || die "the guest did not end within $timeout s (console: $control/console.log)"
[ -f "$control/boot.rc" ] || die "the guest ended before its script did (console: $control/console.log)"
exit "$(cat "$control/boot.rc")"

#!/usr/bin/env bash
# Makes the i386 Debian root file system that runs the shipping 32-bit
# tolvane.exe under 32-bit Wine, and prints its folder. Usage:
#   tools/i386/make-root.sh [cache dir]      (default: build/i386-root)
#
# The root is kept in <cache dir>/<key>/, the key being a hash of this script,
# packages.txt and guest-init: a second run with the same inputs prints the
# folder at once. The folder holds
#   tree/        the finished root file system
#   vmlinuz      Debian's amd64 kernel (32-bit programs run on it), for qemu
#   root.cpio    the tree packed as the guest's initramfs (the qemu route;
#                tools/i386/run.sh packs it when it is missing)
#   ready        written last; its lines say how the root was made
# Packages come from the Debian mirror apt is configured with. The first
# stage of debootstrap runs here; the second one runs i386 programs, so it
# runs in a chroot where this kernel executes them, and otherwise in a qemu
# guest (tools/i386/boot-guest.sh) that packs the finished root for the host.
# Nothing i386 is installed on the host.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
base=${1:-$repo/build/i386-root}

die() {
  echo "make-root: $*" >&2
  exit 1
}

mkdir -p "$base"
base=$(cd "$base" && pwd)
key=$(cat "$here/make-root.sh" "$here/packages.txt" "$here/guest-init" | sha256sum | cut -c1-16)
root=$base/$key
# One maker at a time per cache: a second one waits, then finds it ready.
exec 9>"$base/lock"
flock 9
if [ -f "$root/ready" ]; then
  echo "$root"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot, device nodes)"
for tool in debootstrap cpio apt-get dpkg-deb depmod qemu-system-x86_64; do
  command -v "$tool" >/dev/null || die "$tool is missing: run tools/install-deps.sh all"
done
# Roots of other keys are outdated: each is a gigabyte.
find "$base" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec rm -rf {} +
rm -rf "$root"
mkdir -p "$root"
log=$root/make.log
started=$(date +%s)
step() { echo "make-root: $* ($(($(date +%s) - started)) s)" >&2; }

# The suite and the mirror: those of this system's apt sources (one-line or
# deb822 form), for the suite this system runs.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || die "no VERSION_CODENAME in /etc/os-release"
mirror=$(
  shopt -s nullglob
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk -v s="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++;
      if ($2 ~ /^\[/) i++; if ($(i + 1) == s) print $i }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    awk -v s="$suite" 'function flush() { if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " s " ")) print uri;
                                          types = suites = uri = "" }
      /^[ \t]*$/ { flush(); next } /^#/ { next }
      /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^URIs:/ { uri = $2 }
      END { flush() }' "$f"
  done | head -1
)
[ -n "$mirror" ] || die "no apt source for the suite $suite in /etc/apt/sources.list*"

packages=$(grep -v '^[[:space:]]*\(#\|$\)' "$here/packages.txt" | paste -sd, -)
tree=$root/tree
step "debootstrap first stage: $suite, i386, from $mirror, with $packages"
if ! debootstrap --arch=i386 --foreign --variant=minbase --include="$packages" \
  "$suite" "$tree" "$mirror" >"$log" 2>&1; then
  missing=$(grep -h "Couldn't find these debs\|Failure trying to run\|E: " "$log" "$tree/debootstrap/debootstrap.log" \
    2>/dev/null | sort -u | head -5)
  die "debootstrap's first stage failed (log: $log): ${missing:-$(tail -3 "$log")}"
fi
# The first stage leaves /proc a link to the host's.
[ -L "$tree/proc" ] && rm -f "$tree/proc"
mkdir -p "$tree/proc" "$tree/sys" "$tree/dev" "$tree/run" "$tree/tmp"

# Debian's current amd64 kernel (its IA32 emulation runs 32-bit programs)
# and the modules of the guest's shared folders, in their load order.
step "kernel: Debian's linux-image-amd64"
kernel_name() { apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }'; }
kernel_package=$(kernel_name)
if [ -z "$kernel_package" ]; then
  apt-get -o DPkg::Lock::Timeout=300 update -q >>"$log" 2>&1 || true
  kernel_package=$(kernel_name)
fi
[ -n "$kernel_package" ] || die "apt knows no linux-image-amd64, even after apt-get update (log: $log)"
(cd "$root" && apt-get download "$kernel_package" >>"$log" 2>&1) ||
  die "cannot download $kernel_package (log: $log)"
mkdir -p "$root/kernel"
dpkg-deb -x "$root/$kernel_package"_*.deb "$root/kernel"
rm -f "$root/$kernel_package"_*.deb
version=$(ls "$root/kernel/lib/modules")
cp "$root/kernel/boot/vmlinuz-$version" "$root/vmlinuz"
depmod -b "$root/kernel" "$version"
guest_modules=$tree/lib/modules/guest
mkdir -p "$guest_modules"
modprobe -d "$root/kernel" -S "$version" --show-depends -a 9p 9pnet_virtio virtio_pci 2>>"$log" |
  awk '$1 == "insmod" { print $2 }' | awk '!seen[$0]++' | while read -r ko; do
  cp "$ko" "$guest_modules/"
  basename "$ko" >>"$guest_modules/load-order"
done
[ -s "$guest_modules/load-order" ] || die "no modules for the shared folders in $kernel_package"
rm -rf "$root/kernel"
install -m 755 "$here/guest-init" "$tree/init"

# The second stage runs the packages' i386 configuration scripts.
if chroot "$tree" /bin/true 2>/dev/null; then
  step "debootstrap second stage in a chroot (this kernel runs i386 programs)"
  unshare -m -p -f --mount-proc="$tree/proc" chroot "$tree" /debootstrap/debootstrap --second-stage >>"$log" 2>&1 ||
    die "debootstrap's second stage failed (log: $log, $tree/debootstrap/debootstrap.log)"
  route=chroot
else
  step "debootstrap second stage in a qemu guest (this kernel cannot run i386 programs)"
  control=$root/second-stage
  mkdir -p "$control"
  cat >"$control/script.sh" <<'EOF'
echo "guest: debootstrap second stage"
/debootstrap/debootstrap --second-stage || { tail -20 /debootstrap/debootstrap.log; exit 1; }
echo "guest: packing the finished root"
rm -f /var/cache/apt/archives/*.deb && rm -rf /var/lib/apt/lists/*
cd / && find . -xdev -print0 | cpio --null -o -H newc --quiet >/run/control/root.cpio
EOF
  # The guest loads its modules before the second stage installs kmod.
  for package in kmod libkmod2 libssl3; do
    deb=$(ls "$tree/var/cache/apt/archives/${package}_"*_i386.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || die "the first stage did not fetch $package"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$tree" --keep-directory-symlink
  done
  (cd "$tree" && find . -print0 | cpio --null -o -H newc --quiet) >"$root/first-stage.cpio"
  "$here/boot-guest.sh" --image "$root/first-stage.cpio" --kernel "$root/vmlinuz" --control "$control" \
    --timeout 4200 >>"$log" 2>&1 || die "the guest's second stage failed (log: $log)"
  rm -f "$root/first-stage.cpio"
  mv "$control/root.cpio" "$root/root.cpio"
  rm -rf "$tree" "$control"
  mkdir "$tree"
  (cd "$tree" && cpio -idm --quiet --no-absolute-filenames <"$root/root.cpio") ||
    die "cannot unpack the guest's root"
  route=qemu
fi
rm -f "$tree"/var/cache/apt/archives/*.deb
rm -rf "$tree"/var/lib/apt/lists/*
{
  echo "made: $(date -u +%Y-%m-%dT%H:%M:%SZ) in $(($(date +%s) - started)) s"
  echo "suite: $suite i386 from $mirror"
  echo "kernel: $kernel_package"
  echo "second stage: $route"
} >"$root/ready.tmp"
mv "$root/ready.tmp" "$root/ready"
step "ready: $root"
echo "$root"

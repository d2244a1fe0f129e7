#!/usr/bin/env bash
# Installs the Debian packages tolvane needs, and nothing when they are all
# there already. Usage: tools/install-deps.sh [run|release|bench|all]
#   run      what building and starting the Linux tool needs
#   release  what building, packing and signing the shipping tolvane.exe
#            needs (osslsigncode, with the engine for keys on a token)
#   bench    what the benchmarks need (bench/run.sh, bench/startup.sh)
#   all      everything: the Windows cross compilers, Wine, the test tools
#            (a software token and a timestamp server for the signed
#            release), clang with its libFuzzer for the fuzz build,
#            clang-format, and what makes and boots the i386 root file system
#            of the 32-bit Wine tests (debootstrap, qemu; its i386 packages go
#            into that root only, never onto this system) (default)
set -euo pipefail

run_packages=(cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins
              xvfb xauth xdotool imagemagick)
release_packages=(cmake make g++-mingw-w64-i686 binutils-mingw-w64-i686 zip
                  osslsigncode libengine-pkcs11-openssl openssl ca-certificates)
bench_packages=("${run_packages[@]}" libbenchmark-dev hyperfine)
all_packages=("${run_packages[@]}" "${release_packages[@]}" googletest libgtest-dev
              libgmock-dev libbenchmark-dev g++-mingw-w64-x86-64
              binutils-mingw-w64-x86-64 wine64 wine iproute2 util-linux
              clang libclang-rt-14-dev clang-format softhsm2 python3 unzip
              debootstrap qemu-system-x86 cpio kmod)

case "${1:-all}" in
  run) wanted=("${run_packages[@]}") ;;
  release) wanted=("${release_packages[@]}") ;;
  bench) wanted=("${bench_packages[@]}") ;;
  all) wanted=("${all_packages[@]}") ;;
  *) echo "usage: $0 [run|release|bench|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=300 update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 \
  install -y -q --no-install-recommends "${missing[@]}"

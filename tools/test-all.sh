#!/usr/bin/env bash
# Checks the format, builds every preset and runs every test: the Linux
# build under ASan and UBSan, both Windows executables, the shipping 32-bit
# one under 32-bit Wine (in the i386 root file system of tools/i386, made on
# the first run and kept in build/i386-root), a second build of the shipping
# one that must give the same bytes, the Wine tests of the 64-bit build, the
# release unsigned and signed, each fuzz target for a bounded time, and each
# benchmark once, briefly, so that none rots (no timing is judged).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh all

# The i386 root file system of the 32-bit Wine tests takes longest to make
# from nothing (debootstrap's second stage under emulation on machines that
# cannot run i386 programs), and needs only one core: it is made while the
# rest builds and runs, and is kept in build/i386-root for the next run.
mkdir -p build
echo "=== i386 root file system: made in the background from $(date -u +%T) (log: build/i386-root.log)"
tools/i386/make-root.sh >build/i386-root.log 2>&1 &
root_maker=$!

echo "=== format: every C++ file as .clang-format has it"
tools/check-format.sh

for preset in linux win32 win64 fuzz bench; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done

echo "=== linux: tests ($(date -u +%T))"
ctest --preset linux
echo "=== win32: the same bytes from a second, independent build ($(date -u +%T))"
tools/check-reproducible.sh win32
echo "=== win64: tests under Wine ($(date -u +%T))"
ctest --preset win64
echo "=== win64: the same bytes from a second, independent build ($(date -u +%T))"
tools/check-reproducible.sh win64
echo "=== release: unsigned, and signed with a key from a file and on a token ($(date -u +%T))"
# Leaves both releases in build/release-test/{unsigned,signed}/.
tests/release_test.sh build/win64/tests/win_verify_trust.exe build/win64/wine-prefix \
  build/win32/app/tolvane.exe build/release-test
echo "=== fuzz: every fuzz target for a bounded time ($(date -u +%T))"
ctest --preset fuzz
echo "=== bench: every benchmark once, briefly ($(date -u +%T))"
ctest --preset bench
# Whatever needs the i386 root comes last, so that all the rest runs while
# it is made.
echo "=== i386 root file system: waiting for it ($(date -u +%T))"
if ! wait "$root_maker"; then
  # The test wine32_root tries again and fails, saying why.
  echo "making the i386 root file system failed; its log:"
  tail -n 20 build/i386-root.log
fi
echo "=== win32: checks of the shipping executable, and its tests under 32-bit Wine ($(date -u +%T))"
ctest --preset win32
echo "=== release: the signed exe checks as the unsigned one under 32-bit Wine ($(date -u +%T))"
tests/release_wine32_test.sh build/release-test
echo "All builds and tests passed ($(date -u +%T))."

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build (build/) and one with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/); in between, the Windows programs are cross-built
# (build-windows/) and tested under Wine against the normal build's, each
# fuzz target runs for a minute, and the Debian package is built, installed,
# used and purged (as root, as CI runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}

echo "== normal build"
"$root/scripts/build.sh" "$root/build" -DMOX_BUILD_TESTS=ON
ctest --test-dir "$root/build" --output-on-failure -j2

echo "== Windows build and its tests under Wine"
"$root/scripts/build-windows.sh" "$root/build-windows"
"$root/tests/windows/run_tests.sh" "$root/build" "$root/build-windows"
"$root/tests/windows/reelwright_test.sh" "$root/build" "$root/build-windows"

echo "== fuzzing"
"$root/scripts/fuzz.sh" 60  # libFuzzer targets, 60 s each; fails on any finding

echo "== package"
"$root/tests/package/package_test.sh"

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DMOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$root/build-asan" --output-on-failure -j2

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build (build/) and one with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/); in between, the Windows programs are cross-built
# (build-windows/) and tested under Wine against the normal build's, each
# fuzz target runs for a minute, and the Debian package is built, installed,
# used and purged (as root, as CI runs).
# The tests run with a home, configuration, data, cache and runtime folder
# of their own (ctest's tests again with their own in the build folder), so
# that nothing they or the programs they start write lands in the user's
# home or in /tmp; at the end both must hold what they held before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# What is in the user's home (the clone aside, where the builds go) and in
# /tmp now. /tmp/.X11-unix, the folder of every X server's socket, stays
# once an X server has made it.
listing() {
  find "$HOME" -maxdepth 4 -path "$root" -prune -o -print 2>/dev/null | LC_ALL=C sort
  find /tmp -mindepth 1 -maxdepth 1 ! -name .X11-unix | LC_ALL=C sort
}
before=$(listing)
user_home=$HOME
own=$(mktemp -d)
trap 'rm -rf "$own"' EXIT
mkdir -m 700 "$own/home" "$own/runtime"
export HOME=$own/home XDG_CONFIG_HOME=$own/home/.config XDG_DATA_HOME=$own/home/.local/share \
  XDG_CACHE_HOME=$own/home/.cache XDG_STATE_HOME=$own/home/.local/state XDG_RUNTIME_DIR=$own/runtime

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}

echo "== normal build"
"$root/scripts/build.sh" "$root/build" -DMOX_BUILD_TESTS=ON
ctest --test-dir "$root/build" --output-on-failure -j2

echo "== Windows build and its tests under Wine"
"$root/scripts/build-windows.sh" "$root/build-windows"
"$root/tests/windows/wine_servers_test.sh" "$root/build-windows"
"$root/tests/windows/wine_layout_test.sh" "$root/build-windows"
"$root/tests/windows/run_tests.sh" "$root/build" "$root/build-windows"
"$root/tests/windows/names_test.sh" "$root/build" "$root/build-windows"
"$root/tests/windows/readme_test.sh" "$root/build-windows"
"$root/tests/windows/reelwright_test.sh" "$root/build" "$root/build-windows"
"$root/tests/windows/moxplay_window_test.sh" "$root/build" "$root/build-windows"

echo "== fuzzing"
"$root/scripts/fuzz.sh" 60  # libFuzzer targets, 60 s each; fails on any finding

echo "== package"
"$root/tests/package/package_test.sh"

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DMOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== what the tests left"
after=$(HOME=$user_home listing)
left=$(comm -13 <(echo "$before") <(grep -vxF "$own" <<<"$after" || true))
if [ -n "$left" ]; then
  echo "The tests left these in the home folder or in /tmp:" >&2
  echo "$left" >&2
  exit 1
fi
echo "nothing in the home folder or in /tmp"

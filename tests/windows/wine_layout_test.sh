#!/usr/bin/env bash
# The Wine suites start their programs with the address layout fixed:
#   tests/windows/wine_layout_test.sh [windows-build]   (default build-windows/)
# With it randomised, about one start in a few thousand ended at once with
# status 1 and printed nothing (wine_env.sh tells why), too seldom to catch
# by running programs; so this asks what a Wine program gets: a Linux
# program started by Wine reads its own personality, whose ADDR_NO_RANDOMIZE
# bit (0x0040000) the layout's fixing sets; wineboot and winepath, which
# start Wine themselves, are looked at the same way through the scripts
# that wine_env.sh puts first on PATH.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "${1:-$root/build-windows}" && pwd)
work=$windows/wine-layout-test
rm -rf "$work" && mkdir -p "$work"
. "$root/tests/windows/wine_env.sh" "$windows" layout
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
wineserver -p

# Wine starts a path to a Linux program as that program, detached: its
# output comes on Wine's own standard output, perhaps after Wine has ended.
ln -s "$(command -v cat)" "$work/cat.exe"
failures=0
for tool in wine wineboot winepath; do
  command -v "$tool" | grep -q "^$windows/wine-prefixes/layout/" ||
    { echo "FAIL: the $tool on PATH is $(command -v "$tool"), not the suite's"; failures=$((failures + 1)); }
done
(cd "$work" && wine ./cat.exe /proc/self/personality >personality 2>/dev/null)
for _ in $(seq 100); do [ -s "$work/personality" ] && break; sleep 0.1; done
personality=$(cat "$work/personality")
if [ -z "$personality" ] || (( (16#$personality & 16#0040000) == 0 )); then
  echo "FAIL: a program started by Wine has the personality '${personality:-nothing}', without a fixed layout"
  failures=$((failures + 1))
fi
echo "$(( failures == 0 ? 1 : 0 )) of 1: programs started by the Wine suites have a fixed address layout (personality ${personality:-none})"
[ "$failures" -eq 0 ]

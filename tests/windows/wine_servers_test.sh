#!/usr/bin/env bash
# The Wine suites do not end each other's programs:
#   tests/windows/wine_servers_test.sh [windows-build]   (default build-windows/)
# While the job window's suite (reelwright) starts and ends its Wine server
# over and over, as it does around every case, the converter's suite (cases)
# runs Framepack.exe; every run must print what Framepack prints and end
# with its own status. When the
# suites shared a server, runs ended with status 1 and printed nothing.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "${1:-$root/build-windows}" && pwd)
framepack_exe=$windows/bin/Framepack.exe
[ -f "$framepack_exe" ] || { echo "wine_servers_test: $framepack_exe is missing; build it first" >&2; exit 1; }
work=$windows/wine-servers-test
rm -rf "$work" && mkdir -p "$work/cases"
# A picture lower than a frame: Framepack prints its title, then refuses it.
cp "$root/tests/data/pngsuite/basn0g01.png" "$work/cases/clip0001.png"
runs=20

(
  . "$root/tests/windows/wine_env.sh" "$windows" reelwright
  while [ ! -e "$work/done" ]; do
    wineserver -p
    sleep 0.2
    wineserver -k 2>/dev/null
  done
  wineserver -k 2>/dev/null
) &
other=$!

failures=0
(
  . "$root/tests/windows/wine_env.sh" "$windows" cases
  wineserver -p
  for run in $(seq "$runs"); do
    (cd "$work/cases" && wine "$framepack_exe" clip0001.png >out 2>err)
    status=$?
    if [ "$status" != 1 ] || ! grep -q 'Converting clip0001.png' "$work/cases/out" ||
       ! grep -q 'lower than 64 pixels' "$work/cases/err"; then
      echo "FAIL: run $run: status $status, $(wc -c <"$work/cases/out") bytes out, $(wc -c <"$work/cases/err") bytes err"
      echo x >>"$work/failures"
    fi
  done
  wineserver -k 2>/dev/null
)
: >"$work/done"
wait "$other"
[ -f "$work/failures" ] && failures=$(wc -l <"$work/failures")
rm -rf "$work"
echo "$((runs - failures)) of $runs runs of Framepack.exe printed their texts while another suite ended its server"
[ "$failures" -eq 0 ]

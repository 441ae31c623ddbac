#!/usr/bin/env bash
# The first set-up command: installs the Debian packages that building and
# running need (only those missing), builds the programs into build/ (no
# tests, fuzzers or benchmark) and starts Reelwright. Where there is no
# display it says so, shows Framepack's help instead and ends with status 0.
# Safe to run again: every step does only what is not done yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DMOX_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" --target programs

bin=$root/build/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MESSAGE
The programs are built in $bin.

Reelwright is a desktop program and there is no display here (DISPLAY and
WAYLAND_DISPLAY are empty), so it is not started. From a desktop session run
    $bin/Reelwright

Framepack, the console converter beside it, needs no display:

MESSAGE
  "$bin/Framepack" /? || true
  exit 0
fi

exec "$bin/Reelwright"

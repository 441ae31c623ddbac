#!/usr/bin/env bash
# The complete example of docs/framepack.md, run as written: from a clone's
# folder (here one of the test's own, with the build's programs in it) it
# writes a .mox of the size it names and leaves nothing behind, in the clone
# or in the temporary folder.
#   framepack_example_test.sh <build-dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The indented lines after "A complete example", up to the first line that
# is not indented.
example=$(awk '/^A complete example/ { found = 1; next }
  found && /^    / { print substr($0, 5); started = 1; next }
  started { exit }' "$root/docs/framepack.md")
[ -n "$example" ] || fail "no example found in docs/framepack.md"
[ "$(tail -n 1 <<<"$example" | cut -c1-6)" = "rm -r " ] || fail "the example's last line removes nothing: $(tail -n 1 <<<"$example")"

clone=$scratch/clone
mkdir -p "$clone/build" "$scratch/tmp"
ln -s "$build/bin" "$clone/build/bin"
# Everything but the last line, then the size of what it wrote, then the
# last line, which cleans up; in one shell, as a user types them.
script="set -e
$(head -n -1 <<<"$example")
stat -c %s clip.mox >'$scratch/size'
$(tail -n 1 <<<"$example")
pwd >'$scratch/back'"
(cd "$clone" && TMPDIR=$scratch/tmp bash -c "$script") >"$scratch/log" 2>&1 || { cat "$scratch/log" >&2; fail "the example failed"; }

[ "$(cat "$scratch/size")" = $((150 * 14336)) ] || fail "clip.mox has $(cat "$scratch/size") bytes, not 150 x 14336"
[ "$(cat "$scratch/back")" = "$clone" ] || fail "the example ends in $(cat "$scratch/back"), not in the clone"
[ "$(ls -A "$clone")" = build ] || fail "the example left in the clone: $(ls -A "$clone" | grep -vx build | tr '\n' ' ')"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "the example left its temporary folder: $(ls -A "$scratch/tmp")"
echo "docs/framepack.md example: clip.mox of 150 x 14336 bytes, nothing left"

#!/usr/bin/env bash
# cmake --install of a build into prefixes of its own: the package's layout
# under any prefix, desktop entries that desktop-file-validate accepts also
# for a prefix with blanks, % and shell characters, and files of others left
# exactly as they were.
#   install_test.sh <build-dir>
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

install_into() { # prefix log
  cmake --install "$build" --prefix "$1" >"$2" 2>&1 || { cat "$2" >&2; fail "install into $1 failed"; }
}

# The layout, link by link.
check_layout() { # prefix
  local prefix=$1 program
  for program in Framepack Reelwright; do
    [ -f "$prefix/lib/moxtools/$program" ] && [ -x "$prefix/lib/moxtools/$program" ] \
      || fail "$prefix: no program lib/moxtools/$program"
    [ "$(readlink "$prefix/bin/$program")" = "../lib/moxtools/$program" ] \
      || fail "$prefix: bin/$program is not the link ../lib/moxtools/$program"
  done
  [ "$(readlink "$prefix/lib/moxtools/ffmpeg")" = "$(command -v ffmpeg)" ] \
    || fail "$prefix: lib/moxtools/ffmpeg does not link to the system's ffmpeg"
  [ ! -e "$prefix/bin/ffmpeg" ] && [ ! -L "$prefix/bin/ffmpeg" ] || fail "$prefix: an ffmpeg in bin/"
  for page in Framepack Reelwright; do
    [ -f "$prefix/share/man/man1/$page.1" ] || fail "$prefix: no manual page $page(1)"
  done
  for file in share/mime/packages/moxtools.xml share/metainfo/org.moxtools.Reelwright.metainfo.xml \
    share/doc/moxtools/copyright share/icons/hicolor/48x48/apps/reelwright.png; do
    [ -f "$prefix/$file" ] || fail "$prefix: no $file"
  done
}

# The Exec line of the installed entry, and what desktop-file-validate says.
check_entry() { # prefix expected-exec-line
  local entry=$1/share/applications/reelwright.desktop
  local exec
  exec=$(grep '^Exec=' "$entry" || true)
  [ "$exec" = "$2" ] || fail "Exec line: got [$exec], expected [$2]"
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
}

# 1. A plain prefix.
plain=$scratch/plain
install_into "$plain" "$scratch/plain.log"
check_layout "$plain"
check_entry "$plain" "Exec=\"$plain/lib/moxtools/Reelwright\""
# Again: the links are ours and stay; nothing is left alone.
install_into "$plain" "$scratch/again.log"
check_layout "$plain"
grep -q 'Left alone' "$scratch/again.log" && fail "a second install found files not its own"

# 2. Blanks and %: quoted, % doubled.
blank="$scratch/with blank 100%"
install_into "$blank" "$scratch/blank.log"
check_layout "$blank"
check_entry "$blank" "Exec=\"$scratch/with blank 100%%/lib/moxtools/Reelwright\""

# 3. What a shell or the quoting would take: $, " and ` escaped inside the
#    quotes, and each escape's \ doubled again as in every string value.
odd="$scratch/odd \$HOME \"q\" \`x\`"
install_into "$odd" "$scratch/odd.log"
check_layout "$odd"
check_entry "$odd" "Exec=\"$scratch/odd \\\\\$HOME \\\\\"q\\\\\" \\\\\`x\\\\\`/lib/moxtools/Reelwright\""

# 3b. A backslash, which cmake --install itself cannot have in a prefix:
#     the same steps on their own, four backslashes deep.
cat >"$scratch/entry.cmake" <<'SCRIPT'
set(CMAKE_INSTALL_PREFIX "${PREFIX}")
include("${STEPS}")
mox_install_desktop_entry("${TEMPLATE}" "reelwright.desktop" "${PREFIX}/Reel\\wright 50%")
SCRIPT
slash="$scratch/back slash"
mkdir -p "$slash"
cmake -DPREFIX="$slash" -DSTEPS="$(dirname "$0")/../../packaging/install_steps.cmake" \
  -DTEMPLATE="$(dirname "$0")/../../frontend/res/reelwright.desktop.in" -P "$scratch/entry.cmake" >/dev/null
exec_line=$(grep '^Exec=' "$slash/reelwright.desktop" || true)
[ "$exec_line" = "Exec=\"$slash/Reel\\\\\\\\wright 50%%\"" ] || fail "Exec line with a backslash: [$exec_line]"
desktop-file-validate "$slash/reelwright.desktop" || fail "desktop-file-validate refuses the entry with a backslash"

# 4. Files of others where links would go: left as they were, and said so.
others=$scratch/others
mkdir -p "$others/bin" "$others/lib/moxtools"
printf '#!/bin/sh\necho the ffmpeg of someone else\n' >"$others/bin/ffmpeg"
printf 'a tool of someone else\n' >"$others/lib/moxtools/ffmpeg"
printf 'an old Framepack\n' >"$others/bin/Framepack"
ln -s /usr/bin/true "$others/bin/Reelwright"
chmod 755 "$others/bin/ffmpeg"
cp -a "$others" "$scratch/others.before"
install_into "$others" "$scratch/others.log"
for file in bin/ffmpeg lib/moxtools/ffmpeg bin/Framepack; do
  cmp -s "$others/$file" "$scratch/others.before/$file" || fail "$file was changed"
  [ ! -L "$others/$file" ] || fail "$file was made a link"
  grep -q "Left alone: $others/$file" "$scratch/others.log" || fail "no word about $file"
done
[ "$(stat -c %a "$others/bin/ffmpeg")" = 755 ] || fail "bin/ffmpeg lost its mode"
[ "$(readlink "$others/bin/Reelwright")" = /usr/bin/true ] || fail "bin/Reelwright, a link of someone else, was changed"
grep -q "Left alone: $others/bin/Reelwright" "$scratch/others.log" || fail "no word about bin/Reelwright"
[ -x "$others/lib/moxtools/Reelwright" ] || fail "the programs were not installed beside the files of others"

# The manifest names the links the install made.
grep -qx "$plain/bin/Framepack" "$build/install_manifest.txt" 2>/dev/null \
  || grep -qx "$others/lib/moxtools/Reelwright" "$build/install_manifest.txt" || fail "manifest"

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "install layout: all cases pass"

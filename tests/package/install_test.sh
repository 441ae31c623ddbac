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
check_entry "$plain" "Exec=\"$plain/lib/moxtools/Reelwright\" %f"
# Again: the links are ours and stay; nothing is left alone.
install_into "$plain" "$scratch/again.log"
check_layout "$plain"
grep -q 'Left alone' "$scratch/again.log" && fail "a second install found files not its own"

# 1b. Staged, as the package is made: everything under DESTDIR, once.
DESTDIR="$scratch/staged" cmake --install "$build" --prefix /usr >"$scratch/staged.log" 2>&1 \
  || { cat "$scratch/staged.log" >&2; fail "staged install failed"; }
for file in lib/moxtools/Reelwright share/man/man1/Reelwright.1 share/doc/moxtools/copyright \
  share/applications/reelwright.desktop; do
  [ -f "$scratch/staged/usr/$file" ] || fail "staged: no usr/$file"
done
[ ! -e "$scratch/staged/$scratch" ] || fail "staged: DESTDIR put twice in front"

# 2. Blanks and %: quoted, % doubled.
blank="$scratch/with blank 100%"
install_into "$blank" "$scratch/blank.log"
check_layout "$blank"
check_entry "$blank" "Exec=\"$scratch/with blank 100%%/lib/moxtools/Reelwright\" %f"

# 3. What a shell or the quoting would take: $, " and ` escaped inside the
#    quotes, and each escape's \ doubled again as in every string value.
odd="$scratch/odd \$HOME \"q\" \`x\`"
install_into "$odd" "$scratch/odd.log"
check_layout "$odd"
check_entry "$odd" "Exec=\"$scratch/odd \\\\\$HOME \\\\\"q\\\\\" \\\\\`x\\\\\`/lib/moxtools/Reelwright\" %f"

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
[ "$exec_line" = "Exec=\"$slash/Reel\\\\\\\\wright 50%%\" %f" ] || fail "Exec line with a backslash: [$exec_line]"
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

# 5. Links and a folder where the install puts files: nothing outside the
#    prefix is written, nothing is created through a dangling link, the
#    folder stays, each is named, and the install goes on to the end.
held=$scratch/held
outside=$scratch/outside
mkdir -p "$held/share/applications" "$held/share/man/man1/Framepack.1/inside" "$held/lib/moxtools/Moxplay" "$outside" \
  "$held/share/icons/hicolor/32x32/apps/moxplay.png"
printf 'a file of someone else, outside the prefix\n' >"$outside/entry.desktop"
ln -s "$outside/entry.desktop" "$held/share/applications/reelwright.desktop"
ln -s "$outside/created.desktop" "$held/share/applications/moxplay.desktop"
mkdir -p "$held/share/doc"
printf 'a file where a folder goes\n' >"$held/share/doc/moxtools"
cp -a "$outside" "$scratch/outside.before"
install_into "$held" "$scratch/held.log"
diff -r "$scratch/outside.before" "$outside" >/dev/null || fail "a file outside the prefix was written or made"
[ -d "$held/share/man/man1/Framepack.1/inside" ] || fail "the folder where a manual page goes was changed"
[ -d "$held/lib/moxtools/Moxplay" ] || fail "the folder where Moxplay goes was changed"
[ -d "$held/share/icons/hicolor/32x32/apps/moxplay.png" ] || fail "the folder where an icon goes was changed"
[ "$(cat "$held/share/doc/moxtools")" = 'a file where a folder goes' ] || fail "the file where a folder goes was changed"
for path in share/applications/reelwright.desktop share/applications/moxplay.desktop share/man/man1/Framepack.1 \
  lib/moxtools/Moxplay share/doc/moxtools/copyright share/icons/hicolor/32x32/apps/moxplay.png; do
  grep -q "Left alone: $held/$path" "$scratch/held.log" || fail "no word about $path"
  grep -q "Checked: $held/$path" "$scratch/held.log" || fail "$path was not named before the install began"
done
# The rest is there: the install did not stop at the first of them.
for file in share/man/man1/Reelwright.1 share/man/man1/Moxplay.1 share/mime/packages/moxtools.xml \
  lib/moxtools/Reelwright lib/moxtools/Framepack share/icons/hicolor/256x256/apps/moxplay.png; do
  [ -f "$held/$file" ] || fail "$held: no $file"
done
first_change=$(grep -n -m1 -e '^-- Installing' -e '^-- Up-to-date' "$scratch/held.log" | cut -d: -f1)
last_check=$(grep -n 'Checked:' "$scratch/held.log" | tail -n 1 | cut -d: -f1)
((last_check < first_change)) || fail "paths were checked after the install had begun"

# The manifest of the last install names the files and links it made, and
# none of those it left alone.
for file in bin/Framepack lib/moxtools/Reelwright share/man/man1/Reelwright.1 share/mime/packages/moxtools.xml; do
  grep -qx "$held/$file" "$build/install_manifest.txt" || fail "the manifest lacks $file"
done
! grep -q -e "$held/share/applications/reelwright.desktop" -e "$held/share/man/man1/Framepack.1" \
  "$build/install_manifest.txt" || fail "the manifest names files the install left alone"

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "install layout: all cases pass"

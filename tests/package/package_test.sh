#!/usr/bin/env bash
# The Debian package as a user meets it. Builds it (scripts/package.sh),
# checks its files and control fields, runs lintian, installs it for real
# with apt, converts a short movie with the installed programs under Xvfb
# through the Reelwright found on PATH, asks xdg-mime for the type of a .mox,
# then removes and purges it and checks that nothing of it is left.
# Needs root (CI runs as root on a throwaway machine); the machine is left as
# it was found, also when a step fails: the packages apt brought with it
# (its Recommends and theirs) are purged with it, the downloads kept in a
# folder of the test's own, and lintian's files made in it too.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "package test: skipped, installing a package needs root"
  exit 0
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

work=$(mktemp -d)
xvfb_pid=
program_pid=
installed_here=
# Each package dpkg knows, with its state, one a line.
packages() { dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Abbrev}\n' | LC_ALL=C sort; }
packages >"$work/packages.before"
# What the install brought and is still there: installed now, unknown or
# not installed before.
brought() {
  packages | awk '$2 ~ /^ii/ { print $1 }' >"$work/installed.now"
  awk '$2 ~ /^ii/ { print $1 }' "$work/packages.before" | comm -23 "$work/installed.now" -
}
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "$installed_here" ]; then
    mapfile -t extra < <(brought)
    ((${#extra[@]} == 0)) || DEBIAN_FRONTEND=noninteractive apt-get purge -y "${extra[@]}" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
step() { echo "-- $*"; }
die() { echo "FAIL: $*" >&2; exit 1; }
# lintian and whatever else makes temporary files makes them here.
export TMPDIR=$work

step "build the package under umask 077"
# A packager's strict umask must not reach the package's modes.
deb=$(umask 077 && "$root/scripts/package.sh" "$work" | tail -n 1)
[ -f "$deb" ] || die "scripts/package.sh named no package ($deb)"
version=$(sed -n 's/^project(moxtools VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
architecture=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "moxtools_${version}_${architecture}.deb" ] || die "package file name $(basename "$deb")"

step "its files"
# Each entry as "kind path[ -> target]", kind d, f (mode 644), x (755) or l.
dpkg-deb -c "$deb" | awk '{
    kind = substr($1, 1, 1) == "d" ? "d" : substr($1, 1, 1) == "l" ? "l" : ($1 == "-rwxr-xr-x" ? "x" : ($1 == "-rw-r--r--" ? "f" : "?" $1));
    line = kind " " $6; for (i = 7; i <= NF; i++) line = line " " $i; print line }' | sed 's| \./| /|; s|/$||' \
  | grep -v -x -e 'd /' -e 'd ' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
d /usr
d /usr/bin
d /usr/lib
d /usr/lib/moxtools
d /usr/share
d /usr/share/applications
d /usr/share/doc
d /usr/share/doc/moxtools
d /usr/share/icons
d /usr/share/icons/hicolor
d /usr/share/icons/hicolor/16x16
d /usr/share/icons/hicolor/16x16/apps
d /usr/share/icons/hicolor/24x24
d /usr/share/icons/hicolor/24x24/apps
d /usr/share/icons/hicolor/256x256
d /usr/share/icons/hicolor/256x256/apps
d /usr/share/icons/hicolor/32x32
d /usr/share/icons/hicolor/32x32/apps
d /usr/share/icons/hicolor/48x48
d /usr/share/icons/hicolor/48x48/apps
d /usr/share/man
d /usr/share/man/man1
d /usr/share/metainfo
d /usr/share/mime
d /usr/share/mime/packages
f /usr/share/applications/reelwright.desktop
f /usr/share/doc/moxtools/changelog.gz
f /usr/share/doc/moxtools/copyright
f /usr/share/icons/hicolor/16x16/apps/reelwright.png
f /usr/share/icons/hicolor/24x24/apps/reelwright.png
f /usr/share/icons/hicolor/256x256/apps/reelwright.png
f /usr/share/icons/hicolor/32x32/apps/reelwright.png
f /usr/share/icons/hicolor/48x48/apps/reelwright.png
f /usr/share/man/man1/Framepack.1.gz
f /usr/share/man/man1/Reelwright.1.gz
f /usr/share/metainfo/org.moxtools.Reelwright.metainfo.xml
f /usr/share/mime/packages/moxtools.xml
l /usr/bin/Framepack -> ../lib/moxtools/Framepack
l /usr/bin/Reelwright -> ../lib/moxtools/Reelwright
l /usr/lib/moxtools/ffmpeg -> ../../bin/ffmpeg
x /usr/lib/moxtools/Framepack
x /usr/lib/moxtools/Reelwright
d /usr/share/icons/hicolor/64x64
d /usr/share/icons/hicolor/64x64/apps
d /usr/share/icons/hicolor/128x128
d /usr/share/icons/hicolor/128x128/apps
f /usr/share/applications/moxplay.desktop
f /usr/share/icons/hicolor/16x16/apps/moxplay.png
f /usr/share/icons/hicolor/24x24/apps/moxplay.png
f /usr/share/icons/hicolor/32x32/apps/moxplay.png
f /usr/share/icons/hicolor/48x48/apps/moxplay.png
f /usr/share/icons/hicolor/64x64/apps/moxplay.png
f /usr/share/icons/hicolor/128x128/apps/moxplay.png
f /usr/share/icons/hicolor/256x256/apps/moxplay.png
f /usr/share/man/man1/Moxplay.1.gz
f /usr/share/metainfo/org.moxtools.Moxplay.metainfo.xml
l /usr/bin/Moxplay -> ../lib/moxtools/Moxplay
x /usr/lib/moxtools/Moxplay
LIST
sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/files" || die "the package's files differ from the layout (- expected, + found)"

step "its control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = moxtools ] || die "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || die "Version: $(field Version), the project says $version"
[ "$(field Architecture)" = "$architecture" ] || die "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || die "no Maintainer"
depends=$(field Depends)
# What the programs load: libqt6gui6 holds the X11 platform plugin on Debian
# 12, libqt6multimedia6 the multimedia backend; qt6-qpa-plugins holds only
# vnc and tuio.
for dependency in libc6 libpng16-16 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libxcb1 ffmpeg; do
  grep -Eq "(^|, )$dependency( |,|$)" <<<"$depends" || die "Depends lacks $dependency: $depends"
done
! grep -Eq "(^|, )qt6-qpa-plugins( |,|$)" <<<"$depends" || die "Depends names qt6-qpa-plugins, which no program loads"
for plugin in platforms/libqxcb.so multimedia/libffmpegmediaplugin.so; do
  owner=$(dpkg -S "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins/$plugin" | cut -d: -f1)
  grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" || die "Depends lacks $owner, which holds $plugin"
done
grep -Eq "(^|, )qt6-wayland( |,|$)" <<<"$(field Recommends)" || die "Recommends lacks qt6-wayland: $(field Recommends)"
size=$(field Installed-Size)
unpacked=$(dpkg-deb --fsys-tarfile "$deb" | tar -t -v | awk '{ s += $3 } END { print int(s / 1024) }')
entries=$(wc -l <"$work/files")
((size >= unpacked && size <= unpacked + 2 * entries)) || die "Installed-Size $size KiB for $unpacked KiB of files"

step "lintian"
# No tag at all, down to information and pedantic ones.
lintian --display-info --pedantic "$deb" >"$work/lintian.out" 2>&1 || true
tags=$(grep -E '^[EWIPX]: ' "$work/lintian.out" || true)
[ -z "$tags" ] || die "lintian names tags:"$'\n'"$tags"

step "install with apt"
installed_here=yes
# As a user installs it, Recommends and all; the downloads kept apart.
mkdir -p "$work/archives/partial"
DEBIAN_FRONTEND=noninteractive apt-get install -y -o Dir::Cache::Archives="$work/archives" "$deb" \
  >"$work/apt-install.log" 2>&1 || { cat "$work/apt-install.log" >&2; die "apt-get install"; }
[ "$(dpkg-query -W -f='${Status}' moxtools)" = "install ok installed" ] || die "not installed"

step "programs on PATH, no ffmpeg of ours there"
for program in Framepack Reelwright Moxplay; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || die "$program on PATH: $(command -v "$program")"
done
IFS=: read -r -a path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  if [ -e "$dir/ffmpeg" ] && dpkg -S "$(readlink -f "$dir")/ffmpeg" 2>/dev/null | grep -q '^moxtools:'; then
    die "$dir/ffmpeg belongs to the package"
  fi
done
[ "$(dpkg -L moxtools | grep '/ffmpeg$')" = /usr/lib/moxtools/ffmpeg ] || die "ffmpeg links: $(dpkg -L moxtools | grep ffmpeg)"
[ "$(readlink -f /usr/lib/moxtools/ffmpeg)" = "$(readlink -f /usr/bin/ffmpeg)" ] || die "the ffmpeg link goes astray"

step "manual pages, desktop entry, AppStream data"
for page in Framepack Reelwright Moxplay; do
  "$root/tests/package/check_man_page.sh" "$(man -w "$page")" || die "manual page $page"
done
desktop-file-validate /usr/share/applications/reelwright.desktop || die "desktop entry"
grep -qx 'Exec="/usr/lib/moxtools/Reelwright" %f' /usr/share/applications/reelwright.desktop || die "Exec line"
# Open With: the entry takes a file and lists the video types.
grep -q '^MimeType=.*video/mp4;' /usr/share/applications/reelwright.desktop || die "no video types in the entry"
desktop-file-validate /usr/share/applications/moxplay.desktop || die "Moxplay's desktop entry"
grep -qx 'Exec="/usr/lib/moxtools/Moxplay" %f' /usr/share/applications/moxplay.desktop || die "Moxplay's Exec line"
for metainfo in /usr/share/metainfo/org.moxtools.*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" >/dev/null || die "appstreamcli validate $metainfo"
done

step "the .mox file type"
: >"$work/clip.mox"
head -c 28672 /dev/zero >"$work/clip.mox"
type=$(xdg-mime query filetype "$work/clip.mox")
[ "$type" = application/x-mox ] || die "xdg-mime says $type for a .mox"
opener=$(xdg-mime query default application/x-mox)
[ "$opener" = moxplay.desktop ] || die "xdg-mime opens a .mox with '$opener', not Moxplay"

step "convert a movie under Xvfb with the Reelwright on PATH"
movies=$work/movies
mkdir -p "$movies"
ffmpeg -v error -f lavfi -i testsrc2=size=320x180:rate=30:duration=2 -f lavfi -i sine=frequency=440:duration=2 \
  -pix_fmt yuv420p -shortest "$movies/clip.mp4"
display=
for n in $(seq 90 130); do
  # An X server listens on an abstract socket too, seen also from another root.
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix \
    || { display=:$n; break; }
done
[ -n "$display" ] || die "no free display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
(cd "$work" && exec env -u LD_PRELOAD Reelwright) >"$work/reelwright.log" 2>&1 &
program_pid=$!
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Reelwright$' | head -n 1) || die "no dialog appeared"
xdotool windowfocus --sync "$dialog"
# The focus starts on Convert; the path box is two tab stops further.
xdotool key --delay 50 Tab Tab
xdotool type --delay 10 "$movies/clip.mp4"
xdotool key Return
expected_size=$((60 * 14336))
for _ in $(seq 600); do
  [ -f "$movies/clip.mox" ] && [ "$(stat -c %s "$movies/clip.mox")" -eq "$expected_size" ] \
    && [ "$(xdotool search --onlyvisible --name '^Reelwright$' | wc -l)" -ge 2 ] && break
  sleep 0.1
done
[ -f "$movies/clip.mox" ] || { cat "$work/reelwright.log" >&2; die "no .mox written"; }
[ "$(stat -c %s "$movies/clip.mox")" -eq "$expected_size" ] || die "clip.mox has $(stat -c %s "$movies/clip.mox") bytes, not $expected_size"
[ "$(ls "$movies/temp" | grep -c '^clip[0-9]*\.png$')" -eq 60 ] || die "the frames in temp/ are not 60"
# The completion message over the dialog, then Exit.
box=$(xdotool search --onlyvisible --name '^Reelwright$' | grep -vx "$dialog" | head -n 1)
[ -n "$box" ] || die "no completion message"
xdotool windowfocus --sync "$box" key Return
sleep 0.5
xdotool windowfocus --sync "$dialog" key Escape
status=0
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { cat "$work/reelwright.log" >&2; die "Reelwright ended with status $status"; }
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

step "remove and purge"
DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y moxtools >"$work/apt-remove.log" 2>&1 \
  || { cat "$work/apt-remove.log" >&2; die "apt-get remove --purge"; }
if dpkg-query -W -f='${Status}' moxtools 2>/dev/null | grep -qv 'not-installed'; then
  die "dpkg still knows moxtools: $(dpkg-query -W -f='${Status}' moxtools)"
fi
left=0
while read -r kind path _; do
  case $kind in
    d) [[ $path == */moxtools ]] && [ -e "$path" ] && { echo "left: $path" >&2; left=1; } ;;
    *) { [ -e "$path" ] || [ -L "$path" ]; } && { echo "left: $path" >&2; left=1; } ;;
  esac
done <"$work/files"
((left == 0)) || die "files of the package are left"
[ "$(xdg-mime query filetype "$work/clip.mox")" != application/x-mox ] || die "the .mox type outlived the package"

step "the packages apt brought with it"
mapfile -t extra < <(brought)
if ((${#extra[@]})); then
  echo "purging ${extra[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y "${extra[@]}" >"$work/apt-purge.log" 2>&1 \
    || { cat "$work/apt-purge.log" >&2; die "apt-get purge of what the install brought"; }
fi
installed_here=
packages >"$work/packages.after"
diff -u "$work/packages.before" "$work/packages.after" >&2 || die "the machine's packages are not those it had (- before, + after)"

echo "package test: passed ($(basename "$deb"))"

#!/usr/bin/env bash
# Builds the Debian package of the programs: scripts/package.sh [out-dir]
# The programs are built with Debian's hardening flags in build-package/,
# installed there into stage/ with the prefix /usr (the layout of every
# install), and packed with dpkg-deb. The library dependencies are those
# that dpkg-shlibdeps finds in the binaries, plus ffmpeg, which Reelwright
# runs, and the packages of the Qt plugins that Qt loads at run time (the X11
# platform plugin, the multimedia backend), which no binary names.
# The ffmpeg link points at Debian's ffmpeg, whatever ffmpeg this machine
# finds first. The last line of output is the package's path.
# Every file and folder gets its mode from here, whatever the packager's
# umask: dpkg-deb refuses a control folder of 750, and a 640 file would be
# unreadable to users once installed.
set -euo pipefail
umask 022
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package
out=${1:-$build}
stage=$build/stage

# Dates (manual pages, AppStream release, changelog) are the last commit's,
# so the same commit makes the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DMOX_BUILD_TESTS=OFF -DMOX_FFMPEG=/usr/bin/ffmpeg \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --target programs

rm -rf "$stage"
(umask 022 && DESTDIR=$stage cmake --install "$build" >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
architecture=$(dpkg --print-architecture)
package=moxtools
doc=$stage/usr/share/doc/$package

# Manual pages and the changelog go compressed, as Debian has them.
find "$stage/usr/share/man" -type f -name '*.[1-9]' -exec gzip -9n {} +
changelog_date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
cat >"$doc/changelog" <<CHANGELOG
$package ($version) unstable; urgency=medium

  * Version $version of Framepack, Reelwright and their companions.

 -- moxtools developers <developers@moxtools.invalid>  $changelog_date
CHANGELOG
gzip -9n "$doc/changelog"

programs=()
for program in "$stage/usr/lib/$package"/*; do
  [ -L "$program" ] || programs+=("$program")
done
# Stripped as Debian strips programs: no symbols, no compiler notes.
strip --remove-section=.comment --remove-section=.note "${programs[@]}"

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
shlibs=$(mktemp -d)
trap 'rm -rf "$shlibs"' EXIT
mkdir "$shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$shlibs/debian/control"
# Its errors and warnings are shown, an error stops the script; only its
# note that the binaries lie outside debian/ is left out, as they do here.
shlibdeps_out=$(cd "$shlibs" && dpkg-shlibdeps -O "${programs[@]}" \
  2> >(grep -v 'binaries to analyze should already be installed' >&2))
libraries=$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibdeps_out")
[ -n "$libraries" ] || { echo "dpkg-shlibdeps found no libraries" >&2; exit 1; }
depends="$libraries, ffmpeg"
qt_plugins=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins
for plugin in platforms/libqxcb.so multimedia/libffmpegmediaplugin.so; do
  owner=$(dpkg -S "$qt_plugins/$plugin" | cut -d: -f1)
  grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" || depends="$depends, $owner"
done

mkdir -p "$stage/DEBIAN"
# As dpkg-gencontrol counts it: KiB per file rounded up, one per folder or link.
installed_size=$(cd "$stage" && find usr \( -type f -printf '%s\n' \) -o -printf '0\n' |
  awk '{ total += $1 > 0 ? int(($1 + 1023) / 1024) : 1 } END { print total }')
control=$(<"$root/packaging/control.in")
control=${control//@VERSION@/$version}
control=${control//@ARCHITECTURE@/$architecture}
control=${control//@INSTALLED_SIZE@/$installed_size}
control=${control//@DEPENDS@/$depends}
printf '%s\n' "$control" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 755 "$stage/DEBIAN"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums" "$doc/changelog.gz"

mkdir -p "$out"
deb=$out/${package}_${version}_${architecture}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"

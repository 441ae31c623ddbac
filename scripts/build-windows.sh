#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 and packs them:
#   scripts/build-windows.sh [build-dir]      (default build-windows/)
# Installs what is missing (the cross-compiler, Wine, zlib for MinGW-w64,
# GoogleTest's sources for the tests run under Wine, zip), takes libpng
# from Debian's own libpng1.6 source package and cross-builds it
# statically with the same toolchain, builds the programs linked
# statically (no DLL beside them) and writes
# moxtools-<version>-win64.zip in the build folder. The last line of output
# is the zip's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

packages=(
  build-essential cmake ninja-build dpkg-dev
  g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev googletest
  wine wine64 fonts-ipafont-gothic
  zip unzip
)
# libpng's source comes from the mirror and release of the machine's own
# packages: found first, so that a machine without one is told so before
# anything is installed.
libpng_prefix=$build/libpng
mirror=
if [ ! -f "$libpng_prefix/lib/libpng16.a" ]; then
  mirror=$("$root/scripts/debian-mirror.sh")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# --- libpng from Debian's source package, cross-built once ------------------
if [ ! -f "$libpng_prefix/lib/libpng16.a" ]; then
  # A list and a state folder of our own keep the machine's apt lists as
  # they were.
  apt_dir=$build/apt
  rm -rf "$apt_dir" && mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  # shellcheck disable=SC1091
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" >"$apt_dir/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
               -o "Dir::State::Lists=$apt_dir/lists")
  "${sudo_cmd[@]}" apt-get "${apt_options[@]}" update
  source_dir=$build/libpng-source
  rm -rf "$source_dir" && mkdir -p "$source_dir"
  (cd "$source_dir" && apt-get "${apt_options[@]}" source --download-only libpng1.6)
  # Unpacked with Debian's patches applied, as Debian builds it.
  (cd "$source_dir" && dpkg-source -x ./libpng1.6_*.dsc libpng >/dev/null)
  cmake -S "$source_dir/libpng" -B "$build/libpng-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$libpng_prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON >/dev/null
  cmake --build "$build/libpng-build" -j2 --target png_static
  cmake --install "$build/libpng-build" >/dev/null
fi

# --- the programs -----------------------------------------------------------
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DMOX_BUILD_TESTS=OFF \
  -DPNG_LIBRARY="$libpng_prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$libpng_prefix/include" >/dev/null
cmake --build "$build" -j2

# Each program must run from the zip alone: only DLLs that every Windows has.
bin=$build/bin
system_dlls='^(kernel32|user32|gdi32|shell32|comdlg32|comctl32|advapi32|ole32|oleaut32|shlwapi|msvcrt|ucrtbase|api-ms-win-.*|ws2_32|winmm|version|uxtheme|imm32)\.dll$'
programs=()
# Moxplay comes twice: Moxplay.exe, windowed, for Explorer, and Moxplay.com,
# the console program that a prompt runs for "Moxplay".
for program in Framepack.exe Moxplay.exe Moxplay.com Reelwright.exe; do
  exe=$bin/$program
  if [ ! -f "$exe" ]; then
    if [ "$program" = Reelwright.exe ]; then continue; fi
    echo "build-windows: $exe was not built" >&2
    exit 1
  fi
  foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr 'A-Z' 'a-z' | grep -Ev "$system_dlls" || true)
  if [ -n "$foreign" ]; then
    echo "build-windows: $program needs DLLs that are not the system's: $foreign" >&2
    exit 1
  fi
  programs+=("$exe")
done

# --- the zip ----------------------------------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=moxtools-$version-win64
stage=$build/zip/$name
rm -rf "$build/zip" && mkdir -p "$stage"
cp "${programs[@]}" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/*.com
# Windows users read text files with CR LF line ends.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$stage/README.txt"
{
  cat "$root/packaging/copyright"
  printf '\nThe Windows programs carry libpng and zlib linked into them. Their\nlicences follow.\n\n'
  printf -- '--- libpng ---\n\n'
  cat "$build/libpng-source/libpng/LICENSE"
  printf -- '\n--- zlib ---\n\n'
  cat /usr/share/doc/libz-mingw-w64-dev/copyright
} | sed 's/$/\r/' >"$stage/COPYRIGHT.txt"
zip_path=$build/$name.zip
rm -f "$zip_path"
# The same files make the same zip: fixed dates, sorted names.
touch -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)" "$stage"/*
(cd "$build/zip" && find "$name" -type f | LC_ALL=C sort | zip -X -q "$zip_path" -@)
echo "$zip_path"

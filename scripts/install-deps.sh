#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
#   scripts/install-deps.sh        what building and running the programs need,
#                                  and what the tests, fuzzers and package need
#   scripts/install-deps.sh run    only what building and running the programs need
set -euo pipefail

# Building and running the programs (scripts/run.sh).
run_packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev zlib1g-dev
  qt6-base-dev libxcb1-dev fonts-noto-cjk
  qt6-multimedia-dev
  ffmpeg
)

# The tests, the fuzzers, the benchmark and the package (scripts/test.sh).
test_packages=(
  googletest libgtest-dev
  xvfb xauth xdotool file
  pulseaudio pulseaudio-utils
  clang libclang-rt-14-dev
  locales-all
  dpkg-dev lintian man-db desktop-file-utils appstream xdg-utils libfile-mimeinfo-perl
)

packages=("${run_packages[@]}")
case ${1:-all} in
  run) ;;
  all) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

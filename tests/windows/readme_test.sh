#!/usr/bin/env bash
# Every command that README.txt of the Windows zip gives, run as written
# under Wine (code page 1252, a Western Windows), in a folder holding what the
# README says it holds: each must end with status 0 and leave the file it
# names.
#   tests/windows/readme_test.sh [windows-build]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "${1:-$root/build-windows}" && pwd)
readme=$root/packaging/windows/README.txt
for program in Framepack.exe Moxplay.exe Moxplay.com; do
  [ -f "$windows/bin/$program" ] || { echo "readme_test: $windows/bin/$program is missing; build it first" >&2; exit 1; }
done

export LC_ALL=en_US.UTF-8
. "$root/tests/windows/wine_env.sh" "$windows" readme
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

work=$windows/wine-readme
rm -rf "$work" && mkdir -p "$work"
passed=0
failed=0

# The files the examples start from: the programs, as unpacked, and two
# sequences with their sound tracks.
cp "$windows/bin/Framepack.exe" "$windows/bin/Moxplay.exe" "$windows/bin/Moxplay.com" "$work/"
for base in clip '夏の 映画'; do
  (cd "$work" && ffmpeg -v error -f lavfi -i testsrc2=size=120x68:rate=30 -frames:v 12 "$base%05d.png" &&
   ffmpeg -v error -f lavfi -i sine=frequency=440:duration=0.5 -ac 1 -acodec pcm_u8 -ar 30720 "$base.wav") ||
    { echo "readme_test: the example files could not be made" >&2; exit 1; }
done

# The commands: indented lines that begin with a program's name; the line
# of the options in brackets is the usage, no command.
mapfile -t commands < <(tr -d '\r' <"$readme" | grep -E '^    +(Framepack|Moxplay) ' | grep -v '\[' | sed 's/^ *//')
[ "${#commands[@]}" -ge 8 ] || { echo "FAIL: README.txt gives ${#commands[@]} commands"; failed=$((failed + 1)); }
for line in "${commands[@]}"; do
  # The line's words as cmd splits them: blanks apart, double quotes keep a
  # name with a blank whole.
  eval "set -- $line"
  program=$1
  shift
  # The program a prompt runs for the name: .COM before .EXE (PATHEXT).
  exe=$program.exe
  [ -f "$work/$program.com" ] && exe=$program.com
  (cd "$work" && wine "$exe" "$@" >out 2>err; echo $? >status)
  if [ "$(cat "$work/status")" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: README.txt's \"$line\": status $(cat "$work/status"): $(head -c 300 "$work/err")"
  fi
done
# What the commands say they write.
for file in clip.mox round.mox dither.mox frame00001.png frame00012.png sound.wav 出力.mox; do
  if [ -s "$work/$file" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: no $file"; fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

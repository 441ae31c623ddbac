#!/usr/bin/env bash
# Framepack.exe and Moxplay.exe under Wine with the names a user gives them:
#   tests/windows/names_test.sh [linux-build] [windows-build]
# (defaults build/ and build-windows/, as run_tests.sh). Japanese names on a
# Western Windows (ANSI code page 1252) and on a Japanese one (932): the
# files must be read and written by their own names, the .mox and the files
# Moxplay writes byte for byte as on Linux; the texts of a name that fits
# the code page are the bytes they always were; on a console every path
# reads as the user wrote it. Ends with "N passed, N failed"; the status is
# 1 when any case failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
windows=$(cd "${2:-$root/build-windows}" && pwd)

framepack=$linux/bin/Framepack
moxplay=$linux/bin/Moxplay
framepack_exe=$windows/bin/Framepack.exe
moxplay_exe=$windows/bin/Moxplay.exe
# What a prompt runs for "Moxplay": the console program (Moxplay.exe is the
# windowed one, which writes only where it is handed a file or a pipe, or
# to a Windows console it can attach to).
moxplay_com=$windows/bin/Moxplay.com
for program in "$framepack" "$moxplay" "$framepack_exe" "$moxplay_exe" "$moxplay_com"; do
  [ -f "$program" ] || { echo "names_test: $program is missing; build it first" >&2; exit 1; }
done

. "$root/tests/windows/wine_env.sh" "$windows" names
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

work=$windows/wine-names
rm -rf "$work" && mkdir -p "$work"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# The code pages by the locale Wine takes them from.
western=en_US.UTF-8   # 1252
japanese=ja_JP.UTF-8  # 932

# Bytes written out here by iconv, not taken from the programs.
in_code_page() { printf '%s' "$2" | iconv -f UTF-8 -t "$1"; }

frames_and_sound() {  # $1: the frames' base name; 12 frames and $1.wav in the current folder
  ffmpeg -v error -f lavfi -i testsrc2=size=120x68:rate=30 -frames:v 12 "$1%05d.png" &&
    ffmpeg -v error -f lavfi -i sine=frequency=440:duration=0.5 -ac 1 -acodec pcm_u8 -ar 30720 "$1.wav"
}

# A program on a console, as a user at cmd sees it: Wine shows a console
# program's window on the terminal it was started from (a pseudo terminal
# from script(1) here), in the terminal's UTF-8. Prints what was shown. The
# console draws a blank where one stood already by moving the cursor, and
# wraps lines at the terminal's width: shows() compares without blanks and
# line ends.
on_console() {  # $1: locale; $2: folder; the rest: the command
  local locale=$1 folder=$2
  shift 2
  local command
  printf -v command '%q ' "$@"
  (cd "$folder" && LC_ALL=$locale TERM=xterm timeout 120 script -qec "wine $command" /dev/null </dev/null) |
    sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r'
}
shows() {  # $1: what was shown; $2: a text it must hold
  local shown=${1//[$' \n']/} text=${2//[$' \n']/}
  [[ $shown == *"$text"* ]]
}

# --- Framepack.exe: Japanese frames, sound track and output --------------------
folder='動画 フォルダ'
base='夏の 映画'
framepack_japanese() {  # $1: case; $2: locale; the rest: Framepack.exe's arguments
  local name=$1 locale=$2
  shift 2
  local dir=$work/framepack/$name
  mkdir -p "$dir/linux/$folder"
  (cd "$dir/linux/$folder" && frames_and_sound "$base") || { fail "Framepack $name: its files could not be made"; return; }
  cp -a "$dir/linux" "$dir/windows"
  (cd "$dir/linux" && "$framepack" /video "$folder/${base}00001.png" "$folder/出力.mox" "$folder/$base.wav" >/dev/null 2>&1)
  (cd "$dir/windows" && LC_ALL=$locale wine "$framepack_exe" "$@" >../windows.out 2>../windows.err
   echo $? >../windows.status)
  local status
  status=$(cat "$dir/windows.status")
  if [ "$status" != 0 ]; then
    fail "Framepack $name: status $status: $(head -c 300 "$dir/windows.err")"
  elif [ ! -s "$dir/linux/$folder/出力.mox" ] || ! cmp -s "$dir/linux/$folder/出力.mox" "$dir/windows/$folder/出力.mox"; then
    fail "Framepack $name: 出力.mox differs from the Linux one (or is missing): $(ls "$dir/windows/$folder" | tr '\n' ' ')"
  elif [ "$(grep -c '^Converting ' "$dir/windows.out")" != 12 ]; then
    fail "Framepack $name: not 12 \"Converting\" lines"
  elif [ -s "$dir/windows.err" ]; then
    fail "Framepack $name: said on standard error: $(head -c 300 "$dir/windows.err")"
  else
    pass
  fi
}
for locale in $western $japanese; do
  framepack_japanese "relative-$locale" $locale /video "$folder\\${base}00001.png" "$folder\\出力.mox" "$folder\\$base.wav"
  framepack_japanese "absolute-$locale" $locale /video \
    "$(winepath -w "$work")\\framepack\\absolute-$locale\\windows\\$folder\\${base}00001.png" \
    "$(winepath -w "$work")\\framepack\\absolute-$locale\\windows\\$folder\\出力.mox" "$folder\\$base.wav"
done
# Redirected, the texts of a run whose names the code page cannot carry
# give them in UTF-8, which carries every name (and which the job window
# reads); on a Japanese Windows they are its own Shift_JIS.
expected_line="Converting $folder\\${base}00001.png"
grep -qxF -f <(printf '%s' "$expected_line") "$work/framepack/relative-$western/windows.out" && pass ||
  fail "Framepack on a Western Windows: no \"$expected_line\" line in UTF-8"
grep -qxF -f <(in_code_page CP932 "$expected_line") "$work/framepack/relative-$japanese/windows.out" && pass ||
  fail "Framepack on a Japanese Windows: no \"$expected_line\" line in Shift_JIS"

# The output alone Japanese, beside the frames, as a user types it.
dir=$work/framepack/output-only
mkdir -p "$dir" && (cd "$dir" && frames_and_sound clip && "$framepack" clip00001.png linux.mox >/dev/null)
(cd "$dir" && LC_ALL=$western wine "$framepack_exe" clip00001.png 出力.mox >out 2>err; echo $? >status)
[ "$(cat "$dir/status")" = 0 ] && cmp -s "$dir/linux.mox" "$dir/出力.mox" && pass ||
  fail "Framepack clip00001.png 出力.mox: status $(cat "$dir/status"), $(cat "$dir/err"); files: $(ls "$dir" | tr '\n' ' ')"

# A name the code page carries keeps its bytes: é is 0xE9 in 1252.
dir=$work/framepack/western-name
mkdir -p "$dir/café" && (cd "$dir/café" && frames_and_sound clip)
(cd "$dir" && LC_ALL=$western wine "$framepack_exe" 'café\clip00001.png' 'café\out.mox' >out 2>err; echo $? >status)
{ in_code_page CP932 'pngをmoxに変換するプログラム version.1.01'; printf '\n'
  for n in 01 02 03 04 05 06 07 08 09 10 11 12; do in_code_page CP1252 "Converting café\\clip000$n.png"; printf '\n'; done; } >"$dir/expected"
[ "$(cat "$dir/status")" = 0 ] && cmp -s "$dir/expected" "$dir/out" && pass ||
  fail "Framepack café\\clip00001.png: the texts are not the 1252 bytes they were (status $(cat "$dir/status"))"

# --- on a console: paths as the user wrote them -----------------------------------
dir=$work/console
mkdir -p "$dir/$folder" && (cd "$dir/$folder" && frames_and_sound "$base")
for locale in $western $japanese; do
  shown=$(on_console $locale "$dir" "$framepack_exe" "$folder\\${base}00001.png" "$folder\\$locale.mox")
  shows "$shown" "Converting $folder\\${base}00001.png" && pass ||
    fail "Framepack on a console ($locale): no \"Converting $folder\\${base}00001.png\" (got: $(head -c 300 <<<"$shown"))"
  shown=$(on_console $locale "$dir" "$framepack_exe" "夏00001.png")
  shows "$shown" "Framepack: cannot convert the first frame 夏00001.png: there is no such file; nothing was written" &&
    pass || fail "Framepack on a console ($locale): the missing 夏00001.png not named as written (got: $(head -c 300 <<<"$shown"))"
done

# --- Moxplay.exe: Japanese paths, compared with Moxplay --------------------------
mox=$work/framepack/relative-$western/linux/$folder/出力.mox
moxplay_japanese() {  # $1: case; $2: locale; the rest: the arguments, '/' between folders
  local name=$1 locale=$2
  shift 2
  local dir=$work/moxplay/$name
  mkdir -p "$dir/linux/映像 フォルダ" "$dir/linux/mp"
  cp "$mox" "$dir/linux/映像 フォルダ/夏.mox"
  cp "$mox" "$dir/linux/mp/clip.mox"
  cp -a "$dir/linux" "$dir/windows"
  (cd "$dir/linux" && "$moxplay" "$@" >../linux.out 2>../linux.err; echo $? >../linux.status)
  (cd "$dir/windows" && LC_ALL=$locale wine "$moxplay_exe" "$@" >../windows.out 2>../windows.err
   echo $? >../windows.status)
  local problems=()
  [ "$(cat "$dir/linux.status")" = 0 ] || problems+=("the Linux program failed: $(head -c 200 "$dir/linux.err")")
  cmp -s "$dir/linux.status" "$dir/windows.status" ||
    problems+=("status $(cat "$dir/windows.status"): $(head -c 200 "$dir/windows.err")")
  cmp -s "$dir/linux.out" "$dir/windows.out" || problems+=("standard output differs")
  cmp -s "$dir/linux.err" "$dir/windows.err" || problems+=("standard error differs")
  diff -r -q "$dir/linux" "$dir/windows" >/dev/null || problems+=("the files left differ")
  if ((${#problems[@]})); then fail "Moxplay $name: ${problems[*]} (in $dir)"; else pass; fi
}
for locale in $western $japanese; do
  moxplay_japanese "info-$locale" $locale --info '映像 フォルダ/夏.mox'
  moxplay_japanese "frames-$locale" $locale --frames '映像 フォルダ/絵' '映像 フォルダ/夏.mox'
  moxplay_japanese "sound-$locale" $locale --sound 'mp/音.wav' 'mp/clip.mox'
done
# With Windows' own separators, as the user types them.
dir=$work/moxplay/backslashes
mkdir -p "$dir/映像 フォルダ" && cp "$mox" "$dir/映像 フォルダ/夏.mox"
(cd "$dir" && LC_ALL=$western wine "$moxplay_exe" --info --sound '映像 フォルダ\音.wav' '映像 フォルダ\夏.mox' >out 2>err
 echo $? >status)
[ "$(cat "$dir/status")" = 0 ] && grep -qxF 'file: 映像 フォルダ\夏.mox' "$dir/out" &&
  cmp -s "$dir/映像 フォルダ/音.wav" "$work/moxplay/sound-$western/linux/mp/音.wav" && pass ||
  fail "Moxplay --info --sound with '\\': status $(cat "$dir/status"): $(head -c 300 "$dir/err")"
for locale in $western $japanese; do
  shown=$(on_console $locale "$dir" "$moxplay_com" --info '映像 フォルダ\夏.mox')
  shows "$shown" 'file: 映像 フォルダ\夏.mox' && pass ||
    fail "Moxplay --info on a console ($locale): the path not as written (got: $(head -c 300 <<<"$shown"))"
  shown=$(on_console $locale "$dir" "$moxplay_com" --info '映像 フォルダ\無い.mox')
  shows "$shown" 'Moxplay: 映像 フォルダ\無い.mox: cannot open it' && pass ||
    fail "Moxplay --info of a missing file on a console ($locale): the path not as written (got: $(head -c 300 <<<"$shown"))"
done

# --- what Explorer shows of them -------------------------------------------------
# The version block of each console program, as Explorer's Details read it.
probe_exe=$windows/bin/dialog_probe.exe
if [ -f "$probe_exe" ]; then
  for file in Framepack.exe Moxplay.exe Moxplay.com; do
    program=${file%.*}
    details=$(wine "$probe_exe" version "$(winepath -w "$windows/bin/$file")" 2>/dev/null | tr -d '\r')
    for line in "FileVersion 1.0.1.0" "ProductVersion 1.0.1.0" "ProductName mox tools" "OriginalFilename $file"; do
      grep -qxF "$line" <<<"$details" && pass || fail "$file's version block has no \"$line\" (got: $(tr '\n' '|' <<<"$details"))"
    done
    grep -q "^FileDescription $program: " <<<"$details" && pass || fail "$file's version block describes no $program"
  done
else
  fail "$probe_exe is missing: the version blocks cannot be read"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The Windows programs under Wine, against the Linux build's own:
#   tests/windows/run_tests.sh [linux-build] [windows-build]
# (defaults build/ and build-windows/; scripts/test.sh runs it after both
# are built). Framepack.exe must write the same .mox, the same texts and
# the same status as build/bin/Framepack for every PngSuite and hostile
# picture, sequence and WAV case; Shift_JIS texts when redirected, readable
# Japanese on a console, a Japanese folder converting on a Western Windows.
# Moxplay.exe's --info, --frames and --sound must give Moxplay's bytes.
# Wine runs in a prefix of the tests' own, build-windows/wine-prefix.
# Ends with "N passed, N failed"; the status is 1 when any case failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
windows=$(cd "${2:-$root/build-windows}" && pwd)
data=$root/tests/data

framepack=$linux/bin/Framepack
moxplay=$linux/bin/Moxplay
tall_picture=$linux/bin/tall_picture
framepack_exe=$windows/bin/Framepack.exe
moxplay_exe=$windows/bin/Moxplay.exe
for program in "$framepack" "$moxplay" "$tall_picture" "$framepack_exe" "$moxplay_exe"; do
  [ -f "$program" ] || { echo "run_tests: $program is missing; build it first" >&2; exit 1; }
done

export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs .NET or a browser.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A Western Windows (ANSI code page 1252) unless a case says otherwise.
export LC_ALL=en_US.UTF-8
"$root/tests/windows/wine_prefix.sh" "$WINEPREFIX" || exit 1
# One Wine server for every case, ended with the tests.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

work=$windows/wine-tests
rm -rf "$work" && mkdir -p "$work"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# --- Framepack against Framepack.exe ------------------------------------------
# compare_framepack NAME SETUP ARGS...: SETUP (a function) fills a folder; the
# Linux and the Windows program each run with ARGS in a copy of it; their
# statuses, standard output and error, and every file left must be the same.
compare_framepack() {
  local name=$1 setup=$2
  shift 2
  local dir=$work/framepack/$name
  mkdir -p "$dir/linux"
  (cd "$dir/linux" && "$setup") || { fail "$name: its files could not be made"; return; }
  cp -a "$dir/linux" "$dir/windows"
  (cd "$dir/linux" && "$framepack" "$@" >../linux.out 2>../linux.err; echo $? >../linux.status)
  (cd "$dir/windows" && wine "$framepack_exe" "$@" >../windows.out 2>../windows.err; echo $? >../windows.status)
  local problems=()
  cmp -s "$dir/linux.status" "$dir/windows.status" ||
    problems+=("status $(cat "$dir/linux.status") on Linux, $(cat "$dir/windows.status") on Windows")
  cmp -s "$dir/linux.out" "$dir/windows.out" || problems+=("standard output differs")
  cmp -s "$dir/linux.err" "$dir/windows.err" || problems+=("standard error differs")
  diff -r -q "$dir/linux" "$dir/windows" >/dev/null || problems+=("the files left differ: $(diff -r -q "$dir/linux" "$dir/windows" | head -3 | tr '\n' ' ')")
  if ((${#problems[@]})); then
    fail "Framepack $name: ${problems[*]} (in $dir)"
  else
    pass
  fi
}

# expect_status NAME STATUS: the case's Windows status, written out.
expect_status() {
  local got
  got=$(cat "$work/framepack/$1/windows.status")
  [ "$got" = "$2" ] && pass || fail "Framepack $1: status $got, not $2"
}

# Each PngSuite picture stacked three times (96 rows: every format reaches
# the packing), the suite's damaged ones as they are; then the 32-row
# originals of a few, which end the run as too low.
picture=
one_picture() { cp "$picture" clip0001.png; }
for png in "$data"/pngsuite/*.png; do
  base=$(basename "$png" .png)
  picture=$work/pictures/$base.png
  mkdir -p "$work/pictures"
  "$tall_picture" "$png" "$picture" 3 2>/dev/null || cp "$png" "$picture"
  compare_framepack "pngsuite-$base" one_picture clip0001.png
done
for base in basn0g01 basn3p04 basi6a16; do
  picture=$data/pngsuite/$base.png
  compare_framepack "pngsuite-low-$base" one_picture clip0001.png
  expect_status "pngsuite-low-$base" 1
done
for png in "$data"/hostile-png/*.png; do
  picture=$png
  compare_framepack "hostile-$(basename "$png" .png)" one_picture clip0001.png
done

# Sequences and sound tracks, made by ffmpeg.
movie_frames() {  # frames: 12 pictures 120x68 of ffmpeg's test pattern
  ffmpeg -v error -f lavfi -i testsrc2=size=120x68:rate=30 -frames:v 12 clip%05d.png
}
sine_wav() {  # $1: the WAV's name; the rest: ffmpeg's output options
  local out=$1
  shift
  ffmpeg -v error -f lavfi -i sine=frequency=440:duration=0.5 "$@" "$out"
}
seq_plain() { movie_frames; }
seq_video() { movie_frames && sine_wav clip.wav -ac 1 -acodec pcm_u8 -ar 30720; }
seq_video_named() { movie_frames && sine_wav sound.wav -ac 1 -acodec pcm_u8 -ar 30720 && echo old >out.mox; }
seq_video_s16() { movie_frames && sine_wav clip.wav -ac 2 -acodec pcm_s16le -ar 44100; }
seq_video_tagged() { movie_frames && sine_wav clip.wav -ac 1 -acodec pcm_u8 -ar 30720 -metadata title=mox; }
seq_video_short() { movie_frames && sine_wav full.wav -ac 1 -acodec pcm_u8 -ar 30720 && head -c 3000 full.wav >clip.wav && rm full.wav; }
seq_video_cut_header() { movie_frames && sine_wav full.wav -ac 1 -acodec pcm_u8 -ar 30720 && head -c 30 full.wav >clip.wav && rm full.wav; }
seq_video_empty_wav() { movie_frames && : >clip.wav; }
seq_video_no_wav() { movie_frames; }
seq_gap() { movie_frames && rm clip00004.png; }
seq_empty_frame() { movie_frames && : >clip00003.png; }
seq_low_frame() { movie_frames && ffmpeg -v error -f lavfi -i testsrc2=size=120x63 -frames:v 1 -y clip00005.png; }
seq_bad_frame() { movie_frames && head -c 200 clip00002.png >cut.png && mv cut.png clip00002.png; }
seq_output_is_frame() { movie_frames; }
seq_old_output() { movie_frames && head -c 50000 /dev/zero >clip.mox; }
nothing() { :; }

compare_framepack sequence seq_plain clip00001.png
compare_framepack sequence-video seq_video /video clip00001.png
compare_framepack sequence-video-named seq_video_named clip00001.png -VIDEO out.mox sound.wav extra
compare_framepack sequence-sound-ignored seq_video_named clip00001.png out.mox sound.wav
compare_framepack wav-s16-stereo seq_video_s16 /video clip00001.png
compare_framepack wav-list-chunk seq_video_tagged /videotape clip00001.png
compare_framepack wav-short seq_video_short /video clip00001.png
compare_framepack wav-cut-header seq_video_cut_header /video clip00001.png
compare_framepack wav-empty seq_video_empty_wav /video clip00001.png
compare_framepack wav-missing seq_video_no_wav /video clip00001.png
compare_framepack sequence-gap seq_gap clip00001.png
compare_framepack sequence-empty-frame seq_empty_frame clip00001.png
compare_framepack sequence-low-frame seq_low_frame clip00001.png
compare_framepack sequence-bad-frame seq_bad_frame clip00001.png
compare_framepack sequence-old-output seq_old_output clip00001.png
compare_framepack output-is-a-frame seq_output_is_frame clip00001.png clip00003.png
expect_status output-is-a-frame 1
compare_framepack no-arguments nothing
expect_status no-arguments 255
compare_framepack help seq_old_output /Help clip00001.png
expect_status help 255
compare_framepack only-video nothing /video
expect_status only-video 255
compare_framepack first-frame-missing nothing clip00001.png
expect_status first-frame-missing 1
compare_framepack no-frame-number seq_plain clip00005.png
expect_status no-frame-number 1
for name in sequence sequence-video wav-missing; do expect_status "$name" 0; done

# The texts, redirected, are Shift_JIS: the bytes written out here by iconv,
# not taken from the program.
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
expected=$work/banner.expected
{ sjis 'pngをmoxに変換するプログラム version.1.01'; printf '\n'; sjis '入力ファイルのパス名が指定されていません.'; printf '\n'; } >"$expected"
cmp -s "$expected" "$work/framepack/only-video/windows.out" && pass ||
  fail "Framepack /video: the redirected texts are not the Shift_JIS bytes of the Japanese texts"
{ sjis 'wavファイルを読み込む事ができませんでした.'; printf '\n'; } >"$work/wav.expected"
grep -qF -f <(cat "$work/wav.expected") "$work/framepack/wav-missing/windows.out" && pass ||
  fail "Framepack without its WAV file: no Shift_JIS message that the WAV file cannot be read"

# On a console the Japanese reads as Japanese, whatever the code page: Wine
# shows a program's console on the terminal it was started from (a pseudo
# terminal from script(1) here), in the terminal's UTF-8.
console_text=$work/console.txt
(cd "$work" && script -qec "wine '$framepack_exe' /video" /dev/null) |
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r' >"$console_text"
for line in 'pngをmoxに変換するプログラム version.1.01' '入力ファイルのパス名が指定されていません.'; do
  grep -qxF "$line" "$console_text" && pass || fail "Framepack on a console: \"$line\" is not shown (got: $(head -c 300 "$console_text"))"
done

# --- a Japanese folder -----------------------------------------------------------
# On a Western Windows the ANSI code page has no Japanese: the narrow
# arguments would name no file. On a Japanese one (code page 932) they do,
# and the texts carry the path's Shift_JIS bytes.
japanese='映像 フォルダ'
japanese_sequence() {
  mkdir "$japanese" && (cd "$japanese" && movie_frames && sine_wav clip.wav -ac 1 -acodec pcm_u8 -ar 30720)
}
japanese_case() {  # $1: name; $2: locale; the rest: Framepack's arguments
  local name=$1 locale=$2
  shift 2
  local dir=$work/japanese/$name
  mkdir -p "$dir/linux"
  (cd "$dir/linux" && japanese_sequence) || { fail "$name: its files could not be made"; return; }
  cp -a "$dir/linux" "$dir/windows"
  (cd "$dir/linux" && "$framepack" /video "$japanese/clip00001.png" "$japanese/out.mox" >/dev/null 2>&1)
  (cd "$dir/windows" && LC_ALL=$locale wine "$framepack_exe" "$@" >../windows.out 2>../windows.err
   echo $? >../windows.status)
  local status
  status=$(cat "$dir/windows.status")
  if [ "$status" != 0 ]; then
    fail "Framepack $name: status $status: $(cat "$dir/windows.err")"
  elif ! cmp -s "$dir/linux/$japanese/out.mox" "$dir/windows/$japanese/out.mox"; then
    fail "Framepack $name: the .mox differs from the Linux one (or is missing)"
  elif [ "$(grep -c '^Converting ' "$dir/windows.out")" != 12 ]; then
    fail "Framepack $name: not 12 \"Converting\" lines"
  else
    pass
  fi
}
japanese_case western-relative en_US.UTF-8 /video "$japanese\\clip00001.png" "$japanese\\out.mox" "$japanese\\clip.wav"
japanese_case western-absolute en_US.UTF-8 /video "$(winepath -w "$work")\\japanese\\western-absolute\\windows\\$japanese\\clip00001.png" \
  "$japanese\\out.mox"
japanese_case japanese-windows ja_JP.UTF-8 /video "$japanese\\clip00001.png" "$japanese\\out.mox" "$japanese\\clip.wav"
expected_line="Converting $japanese\\clip00001.png"
grep -qxF -f <(sjis "$expected_line") "$work/japanese/japanese-windows/windows.out" && pass ||
  fail "Framepack on a Japanese Windows: no \"$expected_line\" line in Shift_JIS"

# --- Moxplay against Moxplay.exe -----------------------------------------------
# compare_moxplay NAME FILE ARGS...: both programs with ARGS beside a copy of
# FILE; the same status, output and files.
compare_moxplay() {
  local name=$1 file=$2
  shift 2
  local dir=$work/moxplay/$name
  mkdir -p "$dir/linux"
  cp "$file" "$dir/linux/"
  cp -a "$dir/linux" "$dir/windows"
  (cd "$dir/linux" && "$moxplay" "$@" >../linux.out 2>../linux.err; echo $? >../linux.status)
  (cd "$dir/windows" && wine "$moxplay_exe" "$@" >../windows.out 2>../windows.err; echo $? >../windows.status)
  local problems=()
  cmp -s "$dir/linux.status" "$dir/windows.status" ||
    problems+=("status $(cat "$dir/linux.status") on Linux, $(cat "$dir/windows.status") on Windows")
  cmp -s "$dir/linux.out" "$dir/windows.out" || problems+=("standard output differs")
  cmp -s "$dir/linux.err" "$dir/windows.err" || problems+=("standard error differs")
  diff -r -q "$dir/linux" "$dir/windows" >/dev/null || problems+=("the files left differ")
  if ((${#problems[@]})); then
    fail "Moxplay $name: ${problems[*]} (in $dir)"
  else
    pass
  fi
}
video_mox=$work/framepack/sequence-video/linux/clip.mox
picture_mox=$work/framepack/sequence/linux/clip.mox
cp "$picture_mox" "$work/picture.mox"
compare_moxplay info-video "$video_mox" --info clip.mox
compare_moxplay info-picture "$work/picture.mox" --info picture.mox
compare_moxplay frames-video "$video_mox" --frames frame clip.mox
compare_moxplay frames-picture "$work/picture.mox" --layout picture --frames f picture.mox
compare_moxplay sound "$video_mox" --sound clip.wav clip.mox
compare_moxplay all-three "$video_mox" --info --frames f --sound s.wav clip.mox
compare_moxplay no-sound "$work/picture.mox" --sound s.wav picture.mox
compare_moxplay missing-file "$video_mox" --info nothing.mox
compare_moxplay help "$video_mox" --help
compare_moxplay bad-option "$video_mox" --frobnicate
[ "$(ls "$work/moxplay/frames-video/windows" | grep -c '^frame[0-9]*\.png$')" = 12 ] && pass ||
  fail "Moxplay --frames: not 12 pictures"

# Without a console job the window would open: on Windows it says that it is
# a Linux program and how the pictures and the sound are had.
(cd "$work" && wine "$moxplay_exe" >moxplay-window.out 2>moxplay-window.err; echo $? >moxplay-window.status)
if [ "$(cat "$work/moxplay-window.status")" = 2 ] && grep -q 'Linux program' "$work/moxplay-window.err" &&
   grep -q -- '--frames' "$work/moxplay-window.err" && grep -q -- '--sound' "$work/moxplay-window.err"; then
  pass
else
  fail "Moxplay without a console job: no word that the window is a Linux program (status $(cat "$work/moxplay-window.status"))"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

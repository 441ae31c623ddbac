#!/usr/bin/env bash
# The Windows programs under Wine, against the Linux build's own:
#   tests/windows/run_tests.sh [linux-build] [windows-build]
# (defaults build/ and build-windows/; scripts/test.sh runs it after both
# are built). Framepack.exe must write the same .mox, the same texts and
# the same status as build/bin/Framepack for every PngSuite and hostile
# picture, sequence and WAV case; Shift_JIS texts when redirected, readable
# Japanese on a console, a Japanese folder converting on a Western Windows.
# Moxplay.exe's --info, --frames and --sound must give Moxplay's bytes;
# without a display its window says that it cannot open.
# Wine runs in a prefix and a server of these tests' own,
# build-windows/wine-prefixes/cases/ (wine_env.sh).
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
hold_file_exe=$windows/bin/hold_file.exe
file_checks_exe=$windows/bin/file_checks_test.exe
work_lock_exe=$windows/bin/work_lock_test.exe
job_window_model_exe=$windows/bin/job_window_model_test.exe
queue_model_exe=$windows/bin/queue_model_test.exe
playback_core_exe=$windows/bin/moxplay_playback_tests.exe
player_face_exe=$windows/bin/moxplay_face_tests.exe
for program in "$framepack" "$moxplay" "$tall_picture" "$framepack_exe" "$moxplay_exe" "$hold_file_exe" \
               "$file_checks_exe" "$work_lock_exe" "$job_window_model_exe" "$playback_core_exe" \
               "$player_face_exe" "$queue_model_exe"; do
  [ -f "$program" ] || { echo "run_tests: $program is missing; build it first" >&2; exit 1; }
done

# A Western Windows (ANSI code page 1252) unless a case says otherwise.
export LC_ALL=en_US.UTF-8
# The folder of shared temporary files, kept for what another user must
# reach: Wine's own TMPDIR is the suite's, in the build folder.
shared_tmp=${TMPDIR:-/tmp}
. "$root/tests/windows/wine_env.sh" "$windows" cases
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
seq_first_is_folder() { mkdir clip00001.png; }
seq_output_is_folder() { movie_frames && mkdir clip.mox; }
nothing() { :; }

compare_framepack sequence seq_plain clip00001.png
compare_framepack sequence-video seq_video /video clip00001.png
# The level steps: each the same words on both systems (the blue-noise tile
# and its level shares are integer tables, the same everywhere).
compare_framepack level-step-round seq_plain /ROUND clip00001.png
compare_framepack level-step-dither seq_video /dither /video clip00001.png
compare_framepack level-step-blue-noise seq_video /BlueNoise /video clip00001.png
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
# The reasons Windows gives, in the converter's words: a folder is refused
# as a file without permission would be, and still named a folder.
compare_framepack first-frame-is-a-folder seq_first_is_folder clip00001.png
expect_status first-frame-is-a-folder 1
compare_framepack output-is-a-folder seq_output_is_folder clip00001.png
expect_status output-is-a-folder 1
compare_framepack output-folder-missing seq_plain clip00001.png missing/out.mox
expect_status output-folder-missing 1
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

# An output that another program holds without sharing it: nothing is
# deleted or written, and the reason says so. On Linux the stand-in's
# sharing is an flock, held here by the shell; on Windows hold_file.exe
# holds the file as a Windows program would.
held=$work/framepack/output-held
mkdir -p "$held/linux"
(cd "$held/linux" && movie_frames && echo earlier >clip.mox)
cp -a "$held/linux" "$held/windows"
exec {lock}<>"$held/linux/clip.mox"
flock -x "$lock"
(cd "$held/linux" && "$framepack" clip00001.png >../linux.out 2>../linux.err; echo $? >../linux.status)
exec {lock}>&-
(cd "$held/windows" && wine "$hold_file_exe" clip.mox 60 >../holder.out 2>&1) &
holder=$!
for _ in $(seq 100); do
  grep -q held "$held/holder.out" 2>/dev/null && break
  sleep 0.2
done
(cd "$held/windows" && wine "$framepack_exe" clip00001.png >../windows.out 2>../windows.err; echo $? >../windows.status)
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
if ! grep -q held "$held/holder.out"; then
  fail "Framepack output-held: hold_file.exe did not hold the file: $(cat "$held/holder.out")"
elif [ "$(cat "$held/windows.status")" != 1 ] || ! cmp -s "$held/linux.status" "$held/windows.status" ||
     ! cmp -s "$held/linux.err" "$held/windows.err" || ! cmp -s "$held/linux.out" "$held/windows.out" ||
     ! diff -r -q "$held/linux" "$held/windows" >/dev/null; then
  fail "Framepack output-held: not as on Linux: status $(cat "$held/windows.status"), $(cat "$held/windows.err")"
else
  grep -q 'in use by another program' "$held/windows.err" && pass ||
    fail "Framepack output-held: the reason is not that another program holds it: $(cat "$held/windows.err")"
fi

# libpng's own lines come after their frame's "Converting" line also where
# both streams share one pipe, as Reelwright's job window reads them.
mixed=$work/framepack/one-pipe
mkdir -p "$mixed/linux" && (cd "$mixed/linux" && seq_bad_frame) && cp -a "$mixed/linux" "$mixed/windows"
(cd "$mixed/linux" && "$framepack" clip00001.png 2>&1 | cat >../linux.out)
(cd "$mixed/windows" && wine "$framepack_exe" clip00001.png 2>&1 | cat >../windows.out)
if cmp -s "$mixed/linux.out" "$mixed/windows.out" && grep -q '^libpng error' "$mixed/windows.out"; then
  pass
else
  fail "Framepack with both streams in one pipe: not the Linux lines in the Linux order (in $mixed)"
fi

# Windows finds a file whatever the letter case of its name: an output path
# that names a frame so is that frame, which the volume and file index tell,
# and the run must refuse it before the frame is deleted.
alias=$work/framepack/output-is-a-frame-by-another-name
mkdir -p "$alias" && (cd "$alias" && movie_frames && cp clip00003.png ../clip00003.copy)
(cd "$alias" && wine "$framepack_exe" clip00001.png '.\CLIP00003.PNG' >out 2>err; echo $? >status)
if [ "$(cat "$alias/status")" = 1 ] && grep -q 'it is also the input' "$alias/err" &&
   cmp -s "$alias/clip00003.png" "$work/framepack/clip00003.copy"; then
  pass
else
  fail "Framepack output .\\CLIP00003.PNG: not refused as the frame it is (status $(cat "$alias/status"): $(cat "$alias/err"))"
fi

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
(cd "$work" && TERM=xterm script -qec "wine '$framepack_exe' /video" /dev/null) |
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
# FILE (a folder: of the files in it); the same status, output and files.
compare_moxplay() {
  local name=$1 file=$2
  shift 2
  local dir=$work/moxplay/$name
  mkdir -p "$dir/linux"
  if [ -d "$file" ]; then cp -a "$file/." "$dir/linux/"; else cp "$file" "$dir/linux/"; fi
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

# What the Linux program does with its outputs, Moxplay.exe does too: the
# WAV to standard output, an output that is its input refused, older
# numbered pictures named, a WAV that was there replaced whole, several
# files each named in --info.
folder_of() {  # $1: a folder made anew; the rest: files copied into it
  local folder=$work/moxplay-files/$1
  shift
  rm -rf "$folder" && mkdir -p "$folder" && cp "$@" "$folder/"
  echo "$folder"
}
two_files=$(folder_of two "$video_mox" "$work/picture.mox")
older_frames=$(folder_of older "$video_mox")
touch "$older_frames/f00013.png" "$older_frames/f00014.png"
old_wav=$(folder_of old-wav "$video_mox")
echo earlier >"$old_wav/s.wav"
linked=$(folder_of linked "$video_mox")
echo earlier >"$linked/target.wav"
ln -s target.wav "$linked/link.wav"
ln -s clip.mox "$linked/link.mox"
compare_moxplay sound-to-standard-output "$video_mox" --sound - clip.mox
compare_moxplay sound-through-link "$linked" --sound link.wav clip.mox
compare_moxplay sound-onto-input-through-link "$linked" --sound link.mox clip.mox
compare_moxplay sound-onto-input "$video_mox" --sound clip.mox clip.mox
compare_moxplay sound-over-older "$old_wav" --sound s.wav clip.mox
compare_moxplay sound-missing-folder "$video_mox" --sound missing/s.wav clip.mox
compare_moxplay frames-older-left "$older_frames" --frames f clip.mox
compare_moxplay info-two-files "$two_files" --info clip.mox picture.mox
compare_moxplay info-one-missing "$two_files" --info clip.mox nothing.mox picture.mox
for name in sound-onto-input sound-onto-input-through-link sound-missing-folder info-one-missing; do
  [ "$(cat "$work/moxplay/$name/windows.status")" = 1 ] && pass ||
    fail "Moxplay $name: status $(cat "$work/moxplay/$name/windows.status"), not 1"
done

# --sound - into a pipe: the bytes of --sound out.wav, the header with the
# final lengths first, as no going back is possible there.
piped=$work/moxplay/sound-pipe
mkdir -p "$piped" && cp "$video_mox" "$piped/"
(cd "$piped" && wine "$moxplay_exe" --sound - clip.mox 2>piped.err | cat >piped.wav
 wine "$moxplay_exe" --sound out.wav clip.mox >/dev/null 2>&1)
if [ -s "$piped/out.wav" ] && cmp -s "$piped/piped.wav" "$piped/out.wav" &&
   cmp -s "$piped/out.wav" "$work/moxplay/sound/linux/clip.wav" && grep -q '^wrote .*: -$' "$piped/piped.err"; then
  pass
else
  fail "Moxplay --sound - into a pipe: not the bytes of --sound out.wav (in $piped)"
fi

# The input named by another letter case is still the input: refused, and
# the file the same to the byte.
same=$work/moxplay/sound-onto-input-by-another-name
mkdir -p "$same" && cp "$video_mox" "$same/"
(cd "$same" && wine "$moxplay_exe" --sound '.\CLIP.MOX' clip.mox >out 2>err; echo $? >status)
if [ "$(cat "$same/status")" = 1 ] && grep -q 'it is also the input' "$same/err" && cmp -s "$same/clip.mox" "$video_mox" &&
   [ "$(ls -A "$same" | grep -c '\.part$')" = 0 ]; then
  pass
else
  fail "Moxplay --sound .\\CLIP.MOX clip.mox: not refused as the input it is (status $(cat "$same/status"): $(cat "$same/err"))"
fi
cmp -s "$work/moxplay/sound-onto-input/windows/clip.mox" "$video_mox" && pass ||
  fail "Moxplay --sound clip.mox clip.mox: the .mox was changed"
# A link is written through, as writing in place would have: the link stays.
through=$work/moxplay/sound-through-link/windows
[ -L "$through/link.wav" ] && cmp -s "$through/target.wav" "$work/moxplay/sound/linux/clip.wav" && pass ||
  fail "Moxplay --sound link.wav: the link's target is not the WAV, or the link is gone"
grep -qx 'file: clip.mox' "$work/moxplay/info-two-files/windows.out" &&
  grep -qx 'file: picture.mox' "$work/moxplay/info-two-files/windows.out" && pass ||
  fail "Moxplay --info clip.mox picture.mox: not each file named"

# Without a console job Moxplay.exe opens its window (moxplay_window_test.sh
# tries it on an X server). Without any display it cannot: it says so, and
# where the console jobs are told, and ends with status 1 instead of
# waiting for a window that never comes.
(cd "$work" && env -u DISPLAY wine "$moxplay_exe" "$video_mox" >moxplay-window.out 2>moxplay-window.err
 echo $? >moxplay-window.status)
if [ "$(cat "$work/moxplay-window.status")" = 1 ] && grep -q '^Moxplay: cannot open the window' "$work/moxplay-window.err" &&
   ! grep -q 'Linux program' "$work/moxplay-window.err"; then
  pass
else
  fail "Moxplay.exe without a display: status $(cat "$work/moxplay-window.status"), $(grep -v ALSA "$work/moxplay-window.err" | head -2)"
fi

# --- the front end's Win32 file checks and work lock ----------------------------
# Their programs print a line a case: "ok: …" and "FAIL: …" count here,
# "skip: …" (what Wine cannot make, and why) is shown; then a summary line.
# count_cases NAME OUTPUT STATUS
count_cases() {
  local name=$1 output=$2 status=$3 line failures=0
  while IFS= read -r line; do
    case $line in
      ok:*) pass ;;
      FAIL:*) fail "$name ${line#FAIL: }"; failures=$((failures + 1)) ;;
      skip:*) echo "$name $line" ;;
    esac
  done <"$output"
  # A program whose standard output is in the C runtime's text mode ends its
  # lines with CR LF.
  tr -d '\r' <"$output" | grep -Eq '^[0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' ||
    fail "$name ended before its last case: $(tail -n 3 "$output" | tr '\n' ' ')"
  if [ "$status" != 0 ] && [ "$failures" -eq 0 ]; then fail "$name: status $status with no case failed"; fi
}

# Links as a Linux user of Wine has them; Wine 8's CreateSymbolicLinkW makes none.
links=$work/platform/links
mkdir -p "$links/device/sub"
: >"$links/device/sub/clip.mox"
ln -s device/sub/clip.mox "$links/relative.mox"
ln -s "$links/device/sub/clip.mox" "$links/absolute.mox"
ln -s "$links/relative.mox" "$links/chain.mox"
ln -s device/sub "$links/linked"
ln -s device/missing.mox "$links/dangling.mox"
: >"$links/device/protected.mox"
chmod 444 "$links/device/protected.mox"
ln -s device/protected.mox "$links/read-only link.mox"
wine "$file_checks_exe" "$(winepath -w "$links")" >"$work/platform/file_checks.out" 2>&1
count_cases file_checks_test "$work/platform/file_checks.out" $?
wine "$work_lock_exe" >"$work/platform/work_lock.out" 2>&1
count_cases work_lock_test "$work/platform/work_lock.out" $?
# The job window's rules, the same cases as on Linux (ctest JobWindowModel).
wine "$job_window_model_exe" >"$work/platform/job_window_model.out" 2>&1
count_cases job_window_model_test "$work/platform/job_window_model.out" $?

# The queue's rules, the same cases as on Linux (ctest QueueModel).
wine "$queue_model_exe" >"$work/platform/queue_model.out" 2>&1
count_cases queue_model_test "$work/platform/queue_model.out" $?

# Moxplay's playback core and what its two faces share: the same GoogleTest
# programs as ctest Core.* and Face.* on Linux, cross-built. Each test is a
# case (a skipped one is shown, with its reason); the program must have run
# to its summary and its status must agree.
# gtest_cases NAME OUTPUT STATUS
gtest_cases() {
  local name=$1 output=$2 status=$3 line failures=0 ran=0
  while IFS= read -r line; do
    case $line in
      "[       OK ] "*) pass; ran=$((ran + 1)) ;;
      "[  SKIPPED ] "*" ms)") echo "$name skip: ${line#\[  SKIPPED \] }" ;;
      "[  FAILED  ] "*" ms)") fail "$name ${line#\[  FAILED  \] }"; failures=$((failures + 1)); ran=$((ran + 1)) ;;
    esac
  done < <(tr -d '\r' <"$output")
  tr -d '\r' <"$output" | grep -Eq '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.' ||
    fail "$name ended before its last test: $(tail -n 3 "$output" | tr '\r\n' '  ')"
  [ "$ran" -gt 0 ] || fail "$name ran no test"
  if [ "$status" != 0 ] && [ "$failures" -eq 0 ]; then fail "$name: status $status with no test failed"; fi
  if [ "$status" = 0 ] && [ "$failures" -ne 0 ]; then fail "$name: status 0 with $failures tests failed"; fi
}
mkdir -p "$work/player"
wine "$playback_core_exe" >"$work/player/playback_core.out" 2>&1
gtest_cases moxplay_playback_tests "$work/player/playback_core.out" $?
wine "$player_face_exe" >"$work/player/player_face.out" 2>&1
gtest_cases moxplay_face_tests "$work/player/player_face.out" $?

# Another user's lock file: root leaves .clip.lock in a shared folder (sticky,
# as /tmp), and the claim is taken as nobody, in a Wine prefix of nobody's
# own (Wine takes no prefix of another user). The build may lie where nobody
# may not go (a clone in /root), so nobody runs a copy of the test program
# from a temporary folder that everyone may enter, with its home and prefix
# there; all of it goes at the end.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  other_user=$(mktemp -d -p "$shared_tmp")
  chmod 755 "$other_user"
  foreign=$other_user/foreign
  mkdir -p "$foreign" && chmod 1777 "$foreign"
  : >"$foreign/.clip.lock" && chmod 644 "$foreign/.clip.lock"
  cp "$work_lock_exe" "$other_user/work_lock_test.exe" && chmod 755 "$other_user/work_lock_test.exe"
  mkdir -p "$other_user/home" && chown 65534:65534 "$other_user/home" && chmod 700 "$other_user/home"
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups
             env HOME="$other_user/home" XDG_CONFIG_HOME="$other_user/home/.config"
             XDG_DATA_HOME="$other_user/home/.local/share" XDG_CACHE_HOME="$other_user/home/.cache"
             XDG_RUNTIME_DIR="$other_user/home" TMPDIR="$other_user/home" WINEPREFIX="$other_user/home/prefix")
  (cd "$other_user" && "${as_nobody[@]}" wineboot -i >/dev/null 2>&1)
  (cd "$other_user" && "${as_nobody[@]}" wine "$other_user/work_lock_test.exe" foreign "$(winepath -w "$foreign")") \
    >"$work/platform/foreign.out" 2>&1
  count_cases "work_lock_test foreign" "$work/platform/foreign.out" $?
  "${as_nobody[@]}" wineserver -k 2>/dev/null || true
  "${as_nobody[@]}" wineserver -w 2>/dev/null || true
  rm -rf "$other_user"
else
  echo "work_lock_test foreign skip: another user's lock file needs root to make (and setpriv)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each of
# them for a number of seconds; fails on any finding.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# seconds defaults to 60; the targets are picture, wave, naming and mox (all
# of them when none is named, one after another). Two runs may go at once with
# different targets. Corpora grow in build-fuzz/corpus/<target>, findings land
# in build-fuzz/findings/<target>, the log in build-fuzz/logs/<target>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(picture wave naming mox)
for target in "${targets[@]}"; do
  case $target in
    picture | wave | naming | mox) ;;
    *) echo "unknown fuzz target: $target (picture, wave, naming or mox)" >&2; exit 2 ;;
  esac
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

mkdir -p "$build"
(
  flock 9
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DMOX_FUZZ=ON \
    -DMOX_BUILD_FRONTEND=OFF -DMOX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target "${targets[@]/#/fuzz_}"
) 9>"$build/.build-lock"

le16() { printf "\\\\x%02x\\\\x%02x" $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf "\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x" $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
bytes() { printf '%b' "$1"; }
samples() { head -c "$1" /dev/zero | tr '\0' "\\$(printf '%03o' "$2")"; }
fmtChunk() { bytes "fmt $(le32 16)$(le16 1)$(le16 "$1")$(le32 30720)$(le32 $((30720 * $1)))$(le16 "$1")$(le16 8)"; }

# WAV seeds: ffmpeg's own output, and hand-made files with odd, trailing,
# repeated and hidden chunks.
makeWaveSeeds() {
  local dir=$1
  mkdir -p "$dir"
  [ -e "$dir/sine.wav" ] && return
  ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.1 -ac 1 -acodec pcm_u8 -ar 30720 "$dir/sine.wav"
  ffmpeg -v error -y -f lavfi -i sine=frequency=660:duration=0.02 -ac 2 -acodec pcm_s16le -ar 44100 "$dir/stereo16.wav"
  { bytes "RIFF$(le32 2100)WAVE"; fmtChunk 1; bytes "odd!$(le32 3)abc\\x00data$(le32 2048)"; samples 2048 200
    bytes "LIST$(le32 4)INFO"; } >"$dir/odd-chunk-and-list.wav"
  { bytes "RIFF$(le32 3000)WAVE"; fmtChunk 1; bytes "data$(le32 1024)"; samples 1024 10
    bytes "data$(le32 1500)"; samples 1500 250; } >"$dir/two-data-chunks.wav"
  { bytes "RIFF$(le32 40)WAVE"; fmtChunk 2; bytes "data$(le32 1024)"; samples 1024 0; } >"$dir/form-ends-early.wav"
  { bytes "JUNK$(le32 9999)WAVEdata$(le32 4096)"; samples 1100 128; } >"$dir/no-fmt-short-data.wav"
}

# Naming seeds: four bytes of frame counter, then an input path.
makeNamingSeeds() {
  local dir=$1 i=0 path
  mkdir -p "$dir"
  for path in 'C:\work\temp\00001.png' shot_0001.png my.clip.001.png clip00001.png x10001.png a1.png \
    clip0011.png 00000001.png clip0005.png CLIP0001.PNG photo clip0001.png.bak; do
    bytes "$(le32 $((i * 37 + 2)))$path" >"$dir/path$i"
    i=$((i + 1))
  done
}

# .mox seeds: a mode byte (detect, picture, video), the file's length as
# eight bytes, then content that repeats over it.
le64() { printf "\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x" \
  $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)) \
  $(($1 >> 32 & 255)) $(($1 >> 40 & 255)) $(($1 >> 48 & 255)) $(($1 >> 56 & 255)); }
makeMoxSeeds() {
  local dir=$1
  mkdir -p "$dir"
  [ -e "$dir/video-silent" ] && return
  { bytes "\\x00$(le64 $((14336 * 6)))"; } >"$dir/both-zeros"
  { bytes "\\x00$(le64 $((14336 * 3)))"; samples 14336 0; } >"$dir/video-black"
  { bytes "\\x00$(le64 $((14336 * 4 + 100)))"; samples 12288 7; samples 2048 0; } >"$dir/video-trailing"
  { bytes "\\x00$(le64 $((14336 * 2)))"; samples 12288 65; bytes "$(for i in $(seq 1024); do printf '\\x00\\x02'; done)"; } >"$dir/video-silent"
  { bytes "\\x00$(le64 $((12288 * 5)))"; samples 64 1; } >"$dir/picture-odd"
  { bytes "\\x00$(le64 $((12288 * 2 + 5000)))\\x89PNG\\x0d\\x0a\\x1a\\x0a"; } >"$dir/png"
  { bytes "\\x01$(le64 4294967296)"; samples 100 200; } >"$dir/picture-4gib"
  { bytes "\\x02$(le64 14335)"; } >"$dir/video-short"
}

seedsOf() {
  case $1 in
    picture) echo "$root/tests/data/pngsuite $root/tests/data/hostile-png" ;;
    wave) makeWaveSeeds "$build/seeds/wave" && echo "$build/seeds/wave" ;;
    naming) makeNamingSeeds "$build/seeds/naming" && echo "$build/seeds/naming" ;;
    mox) makeMoxSeeds "$build/seeds/mox" && echo "$build/seeds/mox" ;;
  esac
}

failed=0
for target in "${targets[@]}"; do
  seeds=$(seedsOf "$target")
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  echo "== fuzz $target for $seconds s"
  status=0
  # shellcheck disable=SC2086  # the seed folders are separate arguments
  "$build/bin/fuzz_$target" "$corpus" $seeds -dict="$root/fuzz/dict/$target.dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  echo "$target: ${runs:-?} executions; last status line: ${last:-none}"
  if ((status != 0)) || [ -n "$(ls -A "$findings")" ]; then
    echo "$target: FINDING (exit status $status); see $log and $findings" >&2
    grep -E -A 30 'ERROR|runtime error|==[0-9]+==' "$log" | head -n 60 >&2 || true
    failed=1
  fi
done
exit "$failed"

#!/usr/bin/env bash
# Moxplay's speed and memory:
#   - opening a sparse file of more than 4 GiB (target: under 50 ms), in the
#     process (moxplay_bench open) and as `Moxplay --info` from start to end;
#   - resident memory while the window plays that file with its sound (on a
#     null sink of a PulseAudio server of the benchmark's own; target: under
#     60 MB), and, for comparison, a 100 s file;
#   - a frame made ready for display: read, widened, put in an image
#     (target: under 0.2 ms);
#   - `Moxplay --frames` over 3000 frames against Framepack's time to make
#     those frames (target: under 1.5 times).
#
#   bench/moxplay.sh [rounds]      rounds of the timed commands, default 9
#
# Builds into build-bench/ (MOX_BENCH_BUILD overrides) and shares its
# inputs with bench/run.sh: the 16:9 set of 3000 frames in data/wide.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOX_BENCH_BUILD:-$root/build-bench}
rounds=${1:-9}
data=$build/data

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DMOX_BUILD_FRONTEND=OFF -DMOX_BUILD_TESTS=OFF >/dev/null
bin=$build/bin

# The 16:9 set as bench/run.sh makes it.
wide=$data/wide
if [ ! -f "$wide/ready" ]; then
  echo "making wide (320x180, 100 s)"
  rm -rf "$wide"
  mkdir -p "$wide"
  (
    cd "$wide"
    ff=(ffmpeg -nostdin -loglevel error -y)
    "${ff[@]}" -f lavfi -i "testsrc2=size=320x180:rate=30:duration=100" \
      -f lavfi -i "sine=frequency=440:duration=100" -pix_fmt yuv420p movie.mp4
    "${ff[@]}" -i movie.mp4 -ac 1 -acodec pcm_u8 -ar 30720 clip.wav
    "${ff[@]}" -i movie.mp4 -r 30 -vf scale=-1:64 -f image2 clip%05d.png
    touch ready
  )
fi
work=$data/moxplay
mkdir -p "$work"
"$bin/Framepack" /video "$wide/clip00001.png" "$work/clip.mox" "$wide/clip.wav" >/dev/null
# 300000 video records, 4.3 GB, all holes: zeros read as black frames and
# sound words of sample 0.
big=$work/big.mox
rm -f "$big"
truncate -s $((14336 * 300000)) "$big"

column() { tr ' ' '\n' <<<"$1" | grep .; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { paste <(column "$1") <(column "$2") | awk '{ print $1 / $2 }' | median | xargs printf '%.2f'; }

# time_of COMMAND...: wall-clock seconds of one run, in the work folder.
time_of() {
  local wall user sys peak status
  read -r wall user sys peak status < <(cd "$work" && "$bin/time_run" "$work/stdout" -- "$@")
  if [ "${status:-}" != 0 ]; then
    echo "$* failed (status ${status:-unknown})" >&2
    exit 1
  fi
  echo "$wall"
}

# --- opening ----------------------------------------------------------------
open_ms=$("$bin/moxplay_bench" open "$big" 101)
info=""
for ((round = 1; round <= rounds; round++)); do
  info+=" $(time_of "$bin/Moxplay" --info "$big")"
done
info_ms=$(column "$info" | median | awk '{ printf "%.1f", $1 * 1000 }')

# --- a frame for display ------------------------------------------------------
decode_ms=$("$bin/moxplay_bench" decode "$work/clip.mox" 3001 2>/dev/null)

# --- --frames against Framepack ----------------------------------------------
framepack="" frames=""
for ((round = 1; round <= rounds; round++)); do
  printf '\r--frames: round %d of %d ' "$round" "$rounds" >&2
  rm -rf "$work/out" "$work/again.mox"
  mkdir "$work/out"
  if ((round % 2)); then
    framepack+=" $(time_of "$bin/Framepack" /video "$wide/clip00001.png" again.mox "$wide/clip.wav")"
    frames+=" $(time_of "$bin/Moxplay" --frames out/f clip.mox)"
  else
    frames+=" $(time_of "$bin/Moxplay" --frames out/f clip.mox)"
    framepack+=" $(time_of "$bin/Framepack" /video "$wide/clip00001.png" again.mox "$wide/clip.wav")"
  fi
done
printf '\r%40s\r' '' >&2
count=$(find "$work/out" -name 'f?????.png' | wc -l)

# --- resident memory while playing ---------------------------------------------
server=$build/sound-server
"$root/player/tests/sound_server.sh" start "$server"
trap '"$root/player/tests/sound_server.sh" stop "$server"' EXIT
# playing FILE SECONDS: the largest resident memory, in KiB, of the window
# playing the file with sound, sampled every tenth of a second.
playing() {
  local pid largest=0 rss
  PULSE_SERVER=unix:$server/native QT_QPA_PLATFORM=offscreen "$bin/Moxplay" "$1" >/dev/null 2>&1 &
  pid=$!
  for ((i = 0; i < $2 * 10; i++)); do
    sleep 0.1
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    ((rss > largest)) && largest=$rss
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$largest"
}
rss_big=$(playing "$big" 8)
rss_clip=$(playing "$work/clip.mox" 8)

echo
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(uname -sr)"
echo
printf 'Opening %s (%d bytes, 300000 frames):\n' "big.mox" $((14336 * 300000))
printf '  in the process (median of 101):    %8.3f ms   (target: under 50 ms)\n' "$open_ms"
printf '  Moxplay --info, start to end:       %8s ms   (median of %d)\n' "$info_ms" "$rounds"
printf 'A frame ready for display (median of 3001): %.4f ms   (target: under 0.2 ms)\n' "$decode_ms"
printf -- '--frames over %d frames: %.3f s; Framepack /video making them: %.3f s; ratio %s (target: under 1.5)\n' \
  "$count" "$(column "$frames" | median)" "$(column "$framepack" | median)" "$(ratio "$frames" "$framepack")"
printf 'Resident memory playing with sound, largest over 8 s: 4.3 GB file %d KiB, 100 s file %d KiB (target: under 60 MB)\n' \
  "$rss_big" "$rss_clip"

#!/usr/bin/env bash
# Speed of Framepack against ffmpeg doing the same job and against the
# decoding floor (png_floor: read every PNG whole, decode it to RGBA,
# nothing else).
#
#   bench/run.sh [rounds]      rounds over every program and set, default 9
#
# Builds into build-bench/ (MOX_BENCH_BUILD overrides) and makes its inputs
# there once, under data/: three PNG sequences split from movies of ffmpeg's
# test sources as the front end splits them. Every program is run in turn,
# round after round, so that a passing load falls on all of them alike; the
# table gives medians and the ratios between them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOX_BENCH_BUILD:-$root/build-bench}
rounds=${1:-9}
data=$build/data

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DMOX_BUILD_FRONTEND=OFF -DMOX_BUILD_TESTS=OFF >/dev/null
bin=$build/bin

# --- inputs -------------------------------------------------------------

# make_set NAME SOURCE_SIZE SECONDS: a movie of testsrc2 with sine sound,
# split into 30 pictures a second 64 pixels high and a mono 8-bit WAV.
make_set() {
  local dir=$data/$1 size=$2 seconds=$3
  [ -f "$dir/ready" ] && return
  echo "making $1 ($size, $seconds s)"
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    cd "$dir"
    local ff=(ffmpeg -nostdin -loglevel error -y)
    "${ff[@]}" -f lavfi -i "testsrc2=size=$size:rate=30:duration=$seconds" \
      -f lavfi -i "sine=frequency=440:duration=$seconds" -pix_fmt yuv420p movie.mp4
    "${ff[@]}" -i movie.mp4 -ac 1 -acodec pcm_u8 -ar 30720 clip.wav
    "${ff[@]}" -i movie.mp4 -r 30 -vf scale=-1:64 -f image2 clip%05d.png
    touch ready
  )
}

sets=(wide narrow short)
declare -A label=([wide]="16:9" [narrow]="4:3" [short]="16:9 short")
make_set wide 320x180 100
make_set narrow 320x240 100
make_set short 320x180 10

frames_of() { find "$data/$1" -name 'clip?????.png' | wc -l; }
size_of() { ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=s=x:p=0 "$data/$1/clip00001.png"; }

# --- the contenders -----------------------------------------------------

# The peer: the same window, channel order and word layout from the same
# files, once on one thread as Framepack and once with ffmpeg's own choice
# of threads. Nearest-neighbour conversion makes ffmpeg's output byte for
# byte the .mox picture stream, which is checked below.
peer_filter="crop=w='min(iw,96)':h='min(ih,64)',pad=w=96:h=64:x=(ow-iw)/2:y=(oh-ih)/2"
peer_filter+=",colorchannelmixer=rr=0:rg=1:gg=0:gb=1:bb=0:br=1"

programs=(picture video dither ffmpeg threads floor)
declare -A output=([picture]=picture.mox [video]=video.mox [dither]=dither.mox [ffmpeg]=peer.raw
                   [threads]=peer-threads.raw [floor]="")

# command_for PROGRAM: sets cmd to its command line, run in the set's folder.
command_for() {
  case $1 in
    picture) cmd=("$bin/Framepack" clip00001.png picture.mox) ;;
    video) cmd=("$bin/Framepack" /video clip00001.png video.mox clip.wav) ;;
    dither) cmd=("$bin/Framepack" /dither clip00001.png dither.mox) ;;
    ffmpeg) cmd=(ffmpeg -nostdin -loglevel error -threads 1 -f image2 -framerate 30 -i clip%05d.png
                 -filter_threads 1 -vf "$peer_filter" -sws_flags neighbor
                 -pix_fmt rgb565be -f rawvideo -y peer.raw) ;;
    threads) cmd=(ffmpeg -nostdin -loglevel error -f image2 -framerate 30 -i clip%05d.png
                  -vf "$peer_filter" -sws_flags neighbor -pix_fmt rgb565be -f rawvideo -y peer-threads.raw) ;;
    floor) cmd=("$bin/png_floor" clip%05d.png) ;;
  esac
}

# time_one SET PROGRAM: runs it once and sets sample to its wall-clock
# seconds, processor seconds and peak resident KiB. The output a program
# leaves is removed first, so that no run pays for deleting the one before.
time_one() {
  local dir=$data/$1 out=${output[$2]} cmd wall user sys peak status
  command_for "$2"
  [ -z "$out" ] || rm -f "$dir/$out"
  read -r wall user sys peak status < <(cd "$dir" && "$bin/time_run" "$dir/stdout.$2" -- "${cmd[@]}")
  if [ "${status:-}" != 0 ]; then
    echo "$2 on $1 failed (status ${status:-unknown})" >&2
    exit 1
  fi
  sample=("$wall" "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.6f", u + s }')" "$peak")
}

# Lists of samples are space-separated, one value a round, rounds in order.
column() { tr ' ' '\n' <<<"$1" | grep .; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { column "$1" | sort -g | tail -1; }
# The faster of two programs in each round.
faster() { paste <(column "$1") <(column "$2") | awk '{ printf " %s", ($1 < $2) ? $1 : $2 }'; }
# The median of the ratios of two programs' times taken in the same round.
ratio() { paste <(column "$1") <(column "$2") | awk '{ print $1 / $2 }' | median | xargs printf '%.2f'; }

# --- measuring ----------------------------------------------------------

declare -A wall cpu peak
for set in "${sets[@]}"; do
  for p in "${programs[@]}"; do time_one "$set" "$p"; done  # warms the caches
  for ((round = 1; round <= rounds; round++)); do
    printf '\r%s: round %d of %d ' "$set" "$round" "$rounds" >&2
    # Each round starts with the next program, so that none is always the
    # one that runs first after another set's or program's file traffic.
    for ((k = 0; k < ${#programs[@]}; k++)); do
      p=${programs[(round + k) % ${#programs[@]}]}
      time_one "$set" "$p"
      wall[$set.$p]+=" ${sample[0]}"
      cpu[$set.$p]+=" ${sample[1]}"
      peak[$set.$p]+=" ${sample[2]}"
    done
  done
  printf '\r%40s\r' '' >&2
done

# --- checks -------------------------------------------------------------

declare -A same
for set in "${sets[@]}"; do
  dir=$data/$set
  n=$(frames_of "$set")
  [ "$(stat -c %s "$dir/picture.mox")" -eq $((n * 12288)) ] || { echo "picture.mox of $set has the wrong size" >&2; exit 1; }
  [ "$(stat -c %s "$dir/video.mox")" -eq $((n * 14336)) ] || { echo "video.mox of $set has the wrong size" >&2; exit 1; }
  same[$set]=no
  cmp -s "$dir/picture.mox" "$dir/peer.raw" && cmp -s "$dir/picture.mox" "$dir/peer-threads.raw" && same[$set]=yes
done

# --- report -------------------------------------------------------------

# table KIND: medians of wall-clock or processor seconds, and the ratios.
# FP/ffmpeg is taken against the faster of ffmpeg's two ways of running.
table() {
  local kind=$1 set p
  printf '%-11s %7s %6s %9s %8s %8s %8s %8s %9s %8s %11s\n' set picture frames \
    Framepack /video ffmpeg-1 ffmpeg-n floor FP/ffmpeg FP/floor video/floor
  for set in "${sets[@]}"; do
    declare -A t=() m=()
    for p in "${programs[@]}"; do
      if [ "$kind" = wall ]; then t[$p]=${wall[$set.$p]}; else t[$p]=${cpu[$set.$p]}; fi
      m[$p]=$(column "${t[$p]}" | median)
    done
    printf '%-11s %7s %6s %9.3f %8.3f %8.3f %8.3f %8.3f %9s %8s %11s\n' \
      "${label[$set]}" "$(size_of "$set")" "$(frames_of "$set")" \
      "${m[picture]}" "${m[video]}" "${m[ffmpeg]}" "${m[threads]}" "${m[floor]}" \
      "$(ratio "${t[picture]}" "$(faster "${t[ffmpeg]}" "${t[threads]}")")" \
      "$(ratio "${t[picture]}" "${t[floor]}")" "$(ratio "${t[video]}" "${t[floor]}")"
  done
}

echo
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(uname -sr)"
echo "Tools: $(ffmpeg -version | head -1 | cut -d' ' -f1-3), libpng $(pkg-config --modversion libpng), zlib $(pkg-config --modversion zlib)"
echo "Medians of $rounds rounds, each program once a round; a ratio is the median of the"
echo "ratios within a round. ffmpeg-1: on one thread; ffmpeg-n: with its default threads."
echo
echo "Wall-clock seconds:"
table wall
echo
echo "Processor seconds (user + system):"
table cpu
echo
echo "Targets: FP/ffmpeg <= 0.50, FP/floor <= 1.15, video/floor <= 1.25."
echo "Framepack /dither against picture-only (median ratio within a round; target <= 1.10):"
for set in "${sets[@]}"; do
  printf '  %-11s wall-clock %s   processor %s\n' "${label[$set]}" \
    "$(ratio "${wall[$set.dither]}" "${wall[$set.picture]}")" "$(ratio "${cpu[$set.dither]}" "${cpu[$set.picture]}")"
done
echo "ffmpeg's output identical to Framepack's picture-only .mox:" \
  "$(for s in "${sets[@]}"; do printf '%s %s; ' "${label[$s]}" "${same[$s]}"; done)"
echo
echo "Peak resident memory of Framepack (largest of all runs; target: picture-only,"
echo "3000 frames within 10% of 300 frames):"
for p in picture video; do
  small=$(largest "${peak[short.$p]}")
  large=$(largest "${peak[wide.$p]}")
  printf '  %-8s %5d frames: %6d KiB   %5d frames: %6d KiB   ratio %s\n' \
    "$p" "$(frames_of short)" "$small" "$(frames_of wide)" "$large" "$(ratio "$large" "$small")"
done

#!/usr/bin/env bash
# Speed of Reelwright's whole conversion job against the one-pass ffmpeg
# recipe a user would otherwise run, and against the floor: ffmpeg decoding
# and scaling the movie to nothing.
#
#   bench/job.sh [rounds]      default 5 rounds
#
# Builds into build-bench-job/ (MOX_JOB_BENCH_BUILD overrides) and makes its
# movie there once: 60 s of ffmpeg's testsrc2 at 1280x720 and 30 frames a
# second, H.264, with a sine tone as AAC. The job runs through the real
# dialog (job_bench) twice: on Qt's offscreen platform, and in a real window
# on an X server of the benchmark's own (Xvfb, as a desktop has one), where
# painting the tools' output costs what offscreen it does not. Each is timed
# from the press of Convert to its completion message; the recipe and the
# floor are timed by time_run. Each round runs all four, starting with the
# next one each round, so that other work on the machine falls on all of
# them alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOX_JOB_BENCH_BUILD:-$root/build-bench-job}
rounds=${1:-5}
data=$build/data/job

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DMOX_BUILD_TESTS=OFF >/dev/null
bin=$build/bin

if [ ! -f "$data/ready" ]; then
  echo "making the movie (60 s, 1280x720, H.264 and AAC)"
  rm -rf "$data"
  mkdir -p "$data"
  ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30:duration=60 \
    -f lavfi -i sine=frequency=440:duration=60 -c:v libx264 -pix_fmt yuv420p -c:a aac "$data/movie.mp4"
  touch "$data/ready"
fi

recipe=(ffmpeg -nostdin -loglevel error -y -i movie.mp4 -map 0:v -r 30
        -vf "scale=-1:64,crop=min(iw\,96):64,pad=96:64:(ow-iw)/2:0" -pix_fmt rgb565be -f rawvideo out.raw
        -map 0:a -ac 1 -acodec pcm_u8 -ar 30720 out.wav)
floor=(ffmpeg -nostdin -loglevel error -y -i movie.mp4 -an -r 30 -vf scale=-1:64 -f null -)
programs=(job job-x11 recipe floor)

# An X server of our own, on the first display number nobody uses.
display=
for n in $(seq 140 180); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix \
    || { display=:$n; break; }
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# time_one PROGRAM: runs it once and sets sample to its wall-clock and
# processor (user + system) seconds.
time_one() {
  local wall user sys peak status line
  case $1 in
    job | job-x11)
      local platform=(QT_QPA_PLATFORM=offscreen)
      [ "$1" = job-x11 ] && platform=(QT_QPA_PLATFORM=xcb "DISPLAY=$display")
      read -r wall user sys peak status < <(cd "$data" && "$bin/time_run" "$data/stdout.$1" -- \
        env "${platform[@]}" "$bin/job_bench" "$data/movie.mp4" 2>/dev/null)
      [ "${status:-}" = 0 ] || { echo "the $1 failed: $(cat "$data/stdout.$1")" >&2; exit 1; }
      read -r wall user sys line <"$data/stdout.$1"
      ;;
    recipe | floor)
      local -n cmd=$1
      read -r wall user sys peak status < <(cd "$data" && "$bin/time_run" "$data/stdout.$1" -- "${cmd[@]}")
      [ "${status:-}" = 0 ] || { echo "the $1 failed (status ${status:-unknown})" >&2; exit 1; }
      ;;
  esac
  sample=("$wall" "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.6f", u + s }')")
}

column() { tr ' ' '\n' <<<"$1" | grep .; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { paste <(column "$1") <(column "$2") | awk '{ print $1 / $2 }' | median | xargs printf '%.2f'; }
spread() { paste <(column "$1") <(column "$2") | awk '{ print $1 / $2 }' | sort -g | sed -n '1p;$p' | xargs printf '%.2f-%.2f'; }

declare -A wall cpu
for p in "${programs[@]}"; do time_one "$p"; done  # warms the caches
for ((round = 1; round <= rounds; round++)); do
  printf '\rround %d of %d ' "$round" "$rounds" >&2
  for ((k = 0; k < ${#programs[@]}; k++)); do
    p=${programs[(round + k) % ${#programs[@]}]}
    time_one "$p"
    wall[$p]+=" ${sample[0]}"
    cpu[$p]+=" ${sample[1]}"
  done
done
printf '\r%30s\r' '' >&2

frames=$(find "$data/temp" -name 'movie?????.png' | wc -l)
[ "$(stat -c %s "$data/movie.mox")" -eq $((frames * 14336)) ] || { echo "movie.mox has the wrong size" >&2; exit 1; }

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(uname -sr)"
echo "Tools: $(ffmpeg -version | head -1 | cut -d' ' -f1-3); the movie: 60 s, 1280x720, H.264 and AAC; $frames frames"
echo "Medians of $rounds rounds; a ratio is the median of the ratios within a round (lowest-highest)."
echo
# row NAME SAMPLES...: one line of the table from the samples of a job, the
# recipe and the floor.
row() {
  printf '%-10s %8.2f %8.2f %8.2f %8s %-9s %8s %-9s\n' "$1" \
    "$(column "$2" | median)" "$(column "$3" | median)" "$(column "$4" | median)" \
    "$(ratio "$2" "$3")" "($(spread "$2" "$3"))" "$(ratio "$2" "$4")" "($(spread "$2" "$4"))"
}
for job in job job-x11; do
  [ "$job" = job ] && echo "The job offscreen:" || echo "The job in a real window (Xvfb):"
  printf '%-10s %8s %8s %8s %18s %18s\n' seconds job recipe floor job/recipe job/floor
  row wall-clock "${wall[$job]}" "${wall[recipe]}" "${wall[floor]}"
  row processor "${cpu[$job]}" "${cpu[recipe]}" "${cpu[floor]}"
  echo
done
echo "Target: job/recipe <= 1.10 (wall-clock), offscreen and in a real window."

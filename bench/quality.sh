#!/usr/bin/env bash
# Picture and sound quality of the job's settings, measured against a
# reference made apart from every filter the job uses.
#
#   bench/quality.sh
#
# Builds into build-bench/ (MOX_BENCH_BUILD overrides) and makes its inputs
# under quality/ there once: three movies of ffmpeg's generators (a slow
# gradient, mandelbrot, testsrc2; 320x180) and six of photographs from
# Debian's mate-backgrounds package, which it installs where it is missing
# (a stormy sky, a bird's wings, a dark flower at 4:3, a wide dune at
# 2.39:1, a garden upright at 9:16, bright wood): each 3 s at 30 frames a
# second, a still second and then a slow pan or zoom, in lossless H.264
# (so that the still second decodes to the same picture in every frame and
# whatever changes there on the display is the setting's own doing).
#
# The reference of a frame is the movie decoded at 16 bits, its light
# area-averaged over what each of the frame's pixels covers at the
# framing's exact geometry, in floating point (quality_measure makes it).
# Every setting splits the movie as the job does, packs it with Framepack,
# and quality_measure widens the .mox as the display shows it and compares.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOX_BENCH_BUILD:-$root/build-bench}
data=$build/quality

"$root/scripts/install-deps.sh"
photos=/usr/share/backgrounds/mate/nature
if [ ! -f "$photos/Storm.jpg" ]; then
  sudo_=()
  [ "$(id -u)" = 0 ] || sudo_=(sudo)
  "${sudo_[@]}" apt-get install -y --no-install-recommends mate-backgrounds
fi
"$root/scripts/build.sh" "$build" -DMOX_BUILD_FRONTEND=OFF -DMOX_BUILD_TESTS=OFF >/dev/null
bin=$build/bin
ff=(ffmpeg -nostdin -loglevel error -y)

# The frames step's filters, as frontend/job/job_settings.cpp writes them:
# linear light scaled plane by plane, each as a grey picture.
to_linear="format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100"
from_linear="zscale=tin=linear:t=iec61966-2-1,format=rgb24"
by_planes() {  # size flags -> the linear-light filter
  echo "$to_linear,format=gbrp16le,extractplanes=r+g+b[r][g][b];[r]$1:flags=$2[r2];[g]$1:flags=$2[g2];[b]$1:flags=$2[b2];[g2][b2][r2]mergeplanes=0x001020:gbrp16le,$from_linear"
}
size_of() {  # framing -> the size step and what follows it
  case $1 in
    crop) echo "scale=-1:64|" ;;
    fill) echo "scale=96:64:force_original_aspect_ratio=increase|,crop=96:64" ;;
    fit) echo "scale=96:64:force_original_aspect_ratio=decrease|,pad=96:64:(ow-iw)/2:(oh-ih)/2" ;;
    stretch) echo "scale=96:64|" ;;
  esac
}
filter_of() {  # framing scaling -> the frames filter
  local size after
  IFS='|' read -r size after <<<"$(size_of "$1")"
  case $2 in
    default) echo "$size$after" ;;
    linear) echo "$(by_planes "$size" area)$after" ;;
    # Before the mends: the three planes through one scaler, which takes
    # them through YUV of its own (a dark channel beside a bright one up to
    # 2 values off), with area and, before that, with Lanczos.
    rgbarea) echo "$to_linear,$size:flags=area,$from_linear$after" ;;
    lanczos) echo "$to_linear,$size:flags=lanczos,$from_linear$after" ;;
  esac
}

# The movies: a still second (the first frame held), then two seconds of
# motion. The photographs' moves are crops of the picture scaled once.
still_then="loop=loop=29:size=1:start=0,setpts=N/30/TB"
moving() { echo "if(lt(t,1),0,(t-1)*$1)"; }
declare -A source=(
  [gradient]="lavfi:gradients=s=320x180:r=30:d=3:c0=0x202840:c1=0xe0d0b0:x0=0:y0=0:x1=319:y1=179:speed=0.0005,$still_then"
  [mandelbrot]="lavfi:mandelbrot=s=320x180:r=30,$still_then"
  [testsrc2]="lavfi:testsrc2=s=320x180:r=30,$still_then"
  [storm]="Storm.jpg:scale=1280:-2,crop=1024:576:x='$(moving 40)':y=120,scale=640:360"
  [wings]="TwoWings.jpg:scale=1920:-2,zoompan=z='if(lt(on,30),1,1+(on-30)*0.004)':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=1:s=640x400:fps=30"
  [flower]="FreshFlower.jpg:scale=800:-2,crop=640:480:x='$(moving 30)':y=60,scale=480:360"
  [dune]="Dune.jpg:crop=1600:670:x='$(moving 30)':y=190,scale=860:360"
  [garden]="Garden.jpg:crop=900:1600:x='$(moving 60)':y=0,scale=360:640"
  [wood]="Wood.jpg:crop=2560:1440:x=0:y='$(moving 60)',scale=640:360"
)
movies=(gradient mandelbrot testsrc2 storm wings flower dune garden wood)

mkdir -p "$data"
for m in "${movies[@]}"; do
  [ -f "$data/$m.mp4" ] && continue
  spec=${source[$m]}
  input=${spec%%:*} filter=${spec#*:}
  if [ "$input" = lavfi ]; then
    "${ff[@]}" -f lavfi -i "$filter" -t 3 -c:v libx264 -qp 0 -pix_fmt yuv420p "$data/$m.mp4"
  else
    "${ff[@]}" -loop 1 -framerate 30 -i "$photos/$input" -vf "$filter" -t 3 -r 30 -c:v libx264 -qp 0 \
      -pix_fmt yuv420p "$data/$m.mp4"
  fi
done

# A row: framing, scaling, Framepack's option.
settings=(
  "crop default "            # the job as it always was
  "crop default /round"
  "crop default /dither"
  "crop default /bluenoise"
  "crop lanczos "            # linear light with Lanczos, before the mend
  "crop lanczos /dither"
  "crop rgbarea /dither"     # linear light with area, the planes through one scaler
  "crop rgbarea /bluenoise"
  "crop linear "
  "crop linear /round"
  "crop linear /dither"
  "crop linear /bluenoise"
  "fill linear /dither"
  "fill linear /bluenoise"
)

header='%-10s %-7s %-8s %-9s %9s %9s %7s %7s %7s %7s %6s\n'
row='%-10s %-7s %-8s %-9s %6s dB %6s dB %6s%% %6s%% %6s%% %6s%% %6s\n'
printf "$header" movie framing scaling picture PSNR blurred still motion dark black sharp
for m in "${movies[@]}"; do
  work=$data/$m
  rm -rf "$work" && mkdir -p "$work"
  IFS=x read -r width height < <(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x \
    "$data/$m.mp4")
  # Planar: ffmpeg's YUV to packed rgb48le is 1 to 2 values darker than
  # the YUV's own colours; planar's white is 65280 (quality_measure.cpp
  # says more).
  "${ff[@]}" -i "$data/$m.mp4" -r 30 -pix_fmt gbrp16le -f rawvideo "$work/source.gbrp16"
  for s in "${settings[@]}"; do
    read -r framing scaling option <<<"$s"
    frames=$work/$framing-$scaling
    if [ ! -d "$frames" ]; then
      mkdir -p "$frames"
      "${ff[@]}" -i "$data/$m.mp4" -r 30 -vf "$(filter_of "$framing" "$scaling")" -f image2 "$frames/f%05d.png"
    fi
    "$bin/Framepack" ${option:+"$option"} "$frames/f00001.png" "$work/out.mox" >/dev/null
    read -r psnr blurred still motion dark black sharp _ < <("$bin/quality_measure" pictures "$work/source.gbrp16" \
      "$width" "$height" "$framing" "$work/out.mox" 30)
    picture=${option#/}
    printf "$row" "$m" "$framing" "$scaling" "${picture:-truncate}" "$psnr" "$blurred" "$still" "$motion" "$dark" \
      "$black" "$sharp"
  done
  rm -f "$work/source.gbrp16"
done

# One-pixel black and white stripes scaled to half their width: the grey
# that the eye sees is half the light, 187 or 188 in sRGB, not 128.
echo
"${ff[@]}" -f lavfi -i "color=black:s=192x128:d=0.04,format=gray,geq=lum='255*mod(X,2)'" -frames:v 1 \
  -pix_fmt rgb24 "$data/stripes.png"
for scaling in default linear; do
  grey=$("${ff[@]}" -i "$data/stripes.png" -vf "$(filter_of stretch $scaling)" -pix_fmt gray -f rawvideo - \
    | od -An -tu1 -v -w1 | sort -n | uniq -c | sort -rn | head -1 | awk '{ print $2 }')
  echo "stripes scaled down, $scaling scaling: grey $grey (target with linear light: 187 +- 2)"
done

# Sound. Loudness of the track the job writes, before the mend (loudnorm on
# the stereo, then -ac 1) and now (the mono mix first); the DC offset of 16-
# bit sound cut to 8 bits without and with the sound dither, before and now.
echo
loudnorm="loudnorm=I=-16:TP=-1.5:LRA=11"
mono_first="aformat=channel_layouts=mono"
dither_before="aresample=30720:osf=u8:dither_method=triangular_hp"
dither_now="$dither_before:internal_sample_fmt=fltp"
track=(-ac 1 -acodec pcm_u8 -ar 30720)
loudness_of() {  # integrated loudness and true peak of a WAV file
  ffmpeg -nostdin -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 \
    | awk '/Integrated loudness:/ { f = 1 } f && / I:/ { i = $2 } /True peak:/ { p = 1 } p && /Peak:/ { tp = $2 } END { print i, tp }'
}
tone="sine=frequency=440:sample_rate=48000:duration=10"
declare -A sound=(
  [quiet-mono]="$tone,volume=-20dB"
  [quiet-stereo-identical]="$tone,volume=-20dB,pan=stereo|c0=c0|c1=c0"
  [quiet-stereo-unrelated]="$tone,volume=-20dB[a];sine=frequency=1000:sample_rate=48000:duration=10,volume=-20dB[b];[a][b]join=inputs=2:channel_layout=stereo[out0]"
  [loud-stereo]="$tone,volume=15dB,pan=stereo|c0=c0|c1=c0"
)
for s in quiet-mono quiet-stereo-identical quiet-stereo-unrelated loud-stereo; do
  "${ff[@]}" -f lavfi -i "${sound[$s]}" -c:a pcm_s16le "$data/$s.wav"
  "${ff[@]}" -i "$data/$s.wav" "${track[@]}" "$data/$s-as-is.wav"
  "${ff[@]}" -i "$data/$s.wav" -af "$loudnorm" "${track[@]}" "$data/$s-before.wav"
  "${ff[@]}" -i "$data/$s.wav" -af "$mono_first,$loudnorm" "${track[@]}" "$data/$s-now.wav"
  read -r i0 tp0 < <(loudness_of "$data/$s-as-is.wav")
  read -r i1 tp1 < <(loudness_of "$data/$s-before.wav")
  read -r i2 tp2 < <(loudness_of "$data/$s-now.wav")
  printf '%-24s as it is %6s LUFS %6s dBTP; loudness before the mend %6s LUFS %6s dBTP; now %6s LUFS %6s dBTP\n' \
    "$s" "$i0" "$tp0" "$i1" "$tp1" "$i2" "$tp2"
done
echo "(target: -16 +- 1 LUFS, at most -1 dBTP)"

quiet_tone="sine=frequency=1000:sample_rate=48000:duration=10,volume=-11.94dB"  # -30 dBFS
"${ff[@]}" -f lavfi -i "$quiet_tone" -c:a mp2 -b:a 192k "$data/tone.mpg"
"${ff[@]}" -f lavfi -i "$quiet_tone" -c:a pcm_s16le "$data/tone.avi"
for movie in tone.mpg tone.avi; do
  for chain in none before now; do
    case $chain in
      none) af=() ;;
      before) af=(-af "$dither_before") ;;
      now) af=(-af "$mono_first,$dither_now") ;;
    esac
    "${ff[@]}" -i "$data/$movie" "${af[@]}" "${track[@]}" "$data/tone-$chain.wav"
    read -r dc harmonic < <("$bin/quality_measure" tone "$data/tone-$chain.wav" 1000)
    printf '%-9s sound dither %-6s DC offset %8s steps, strongest harmonic %5s dB below the tone\n' \
      "$movie" "$chain" "$dc" "$harmonic"
  done
done
echo "(targets with dither: DC offset within 0.05 of a step, harmonic at least 25 dB below)"

# Pictures as the display shows them (Moxplay's frames) at 4x, each pixel a
# square, two settings side by side: build-bench/quality/pictures/.
pictures=$data/pictures
mkdir -p "$pictures"
shown_of() {  # movie framing scaling option out.png: frame 45 (1.5 s) at 4x
  local work=$data/$1/picture
  rm -rf "$work" && mkdir -p "$work"
  "${ff[@]}" -ss 1.5 -i "$data/$1.mp4" -frames:v 1 -vf "$(filter_of "$2" "$3")" -f image2 -update 1 "$work/f00001.png"
  "$bin/Framepack" ${4:+"$4"} "$work/f00001.png" "$work/f.mox" >/dev/null
  "$bin/Moxplay" --frames "$work/shown" "$work/f.mox" >/dev/null
  "${ff[@]}" -i "$work/shown00001.png" -vf scale=iw*4:ih*4:flags=neighbor "$5"
}
side_by_side() {  # left.png right.png out.png, 8 pixels of grey between
  "${ff[@]}" -i "$1" -i "$2" -filter_complex "[0]pad=iw+8:ih:0:0:gray[l];[l][1]hstack" "$3"
}
ramp() {  # option out.png: a grey ramp, 0 to 255 across the frame, at 4x
  local work=$data/ramp
  rm -rf "$work" && mkdir -p "$work"
  "${ff[@]}" -f lavfi -i "color=black:s=96x64,format=gray,geq=lum='X*255/95'" -frames:v 1 -pix_fmt rgb24 \
    "$work/f00001.png"
  "$bin/Framepack" "$1" "$work/f00001.png" "$work/f.mox" >/dev/null
  "$bin/Moxplay" --frames "$work/shown" "$work/f.mox" >/dev/null
  "${ff[@]}" -i "$work/shown00001.png" -vf scale=iw*4:ih*4:flags=neighbor "$2"
}
ramp /dither "$pictures/ramp-bayer.png"
ramp /bluenoise "$pictures/ramp-blue-noise.png"
side_by_side "$pictures/ramp-bayer.png" "$pictures/ramp-blue-noise.png" "$pictures/ramp-bayer-blue-noise.png"
shown_of storm crop default "" "$pictures/storm-today.png"
shown_of storm crop linear /bluenoise "$pictures/storm-linear-blue-noise.png"
side_by_side "$pictures/storm-today.png" "$pictures/storm-linear-blue-noise.png" "$pictures/storm-today-and-best.png"
shown_of garden crop linear /bluenoise "$pictures/garden-crop.png"
shown_of garden fill linear /bluenoise "$pictures/garden-fill.png"
side_by_side "$pictures/garden-crop.png" "$pictures/garden-fill.png" "$pictures/garden-crop-and-fill.png"
shown_of wood crop lanczos /dither "$pictures/wood-lanczos.png"
shown_of wood crop linear /dither "$pictures/wood-area.png"
side_by_side "$pictures/wood-lanczos.png" "$pictures/wood-area.png" "$pictures/wood-lanczos-and-area.png"
echo
echo "Frames at 4x: $pictures"

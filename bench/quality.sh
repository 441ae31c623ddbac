#!/usr/bin/env bash
# Picture and sound quality of the level steps, the scaling and the sound
# settings, measured against what the display should show.
#
#   bench/quality.sh
#
# Builds into build-bench/ (MOX_BENCH_BUILD overrides) and makes its inputs
# under quality/ there once: three movies of ffmpeg's generators (a slow
# gradient, mandelbrot, testsrc2), 3 s of 320x180 each. The reference for
# each is the movie scaled to 96x64 in linear light as 8-bit RGB, cropped
# as Framepack crops. Every picture setting splits the movie as the job
# does and packs it with Framepack; quality_measure widens the .mox as the
# display shows it and compares.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOX_BENCH_BUILD:-$root/build-bench}
data=$build/quality

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DMOX_BUILD_FRONTEND=OFF -DMOX_BUILD_TESTS=OFF >/dev/null
bin=$build/bin
ff=(ffmpeg -nostdin -loglevel error -y)

# Scaling in linear light: the picture's sRGB curve taken off before the
# scaler and put back after it, with a sharper filter than the default.
linear_scale="format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,zscale=w=-1:h=64:f=spline36"
linear_scale+=",zscale=tin=linear:t=iec61966-2-1,format=rgb24"
default_scale="scale=-1:64"

declare -A source=(
  [gradient]="gradients=s=320x180:r=30:d=3:c0=0x202840:c1=0xe0d0b0:x0=0:y0=0:x1=319:y1=179:speed=0.0005"
  [mandelbrot]="mandelbrot=s=320x180:r=30,trim=duration=3"
  [testsrc2]="testsrc2=s=320x180:r=30:d=3"
)
movies=(gradient mandelbrot testsrc2)

mkdir -p "$data"
for m in "${movies[@]}"; do
  [ -f "$data/$m.mp4" ] && continue
  "${ff[@]}" -f lavfi -i "${source[$m]}" -c:v libx264 -crf 8 -pix_fmt yuv420p "$data/$m.mp4"
done

# A picture setting: the scaling of the frames step and Framepack's option.
settings=("default:" "default:/round" "default:/dither" "linear:" "linear:/round" "linear:/dither")
name_of() { local s=${1%%:*} o=${1#*:}; echo "${s}${o:+ ${o#/}}"; }

printf '%-11s %-15s %8s %14s %9s\n' movie setting PSNR "blurred PSNR" flicker
for m in "${movies[@]}"; do
  work=$data/$m
  rm -rf "$work" && mkdir -p "$work"
  "${ff[@]}" -i "$data/$m.mp4" -r 30 -vf "$linear_scale,crop=96:64" -pix_fmt rgb24 -f rawvideo "$work/reference.rgb"
  for scaling in default linear; do
    if [ "$scaling" = linear ]; then filter=$linear_scale; else filter=$default_scale; fi
    mkdir -p "$work/$scaling"
    "${ff[@]}" -i "$data/$m.mp4" -r 30 -vf "$filter" -f image2 "$work/$scaling/f%05d.png"
  done
  for s in "${settings[@]}"; do
    scaling=${s%%:*} option=${s#*:}
    "$bin/Framepack" ${option:+"$option"} "$work/$scaling/f00001.png" "$work/out.mox" >/dev/null
    read -r psnr blurred flicker _ < <("$bin/quality_measure" pictures "$work/reference.rgb" "$work/out.mox")
    printf '%-11s %-15s %5s dB %11s dB %8s%%\n' "$m" "$(name_of "$s")" "$psnr" "$blurred" "$flicker"
  done
done

# One-pixel black and white stripes scaled to half their width: the grey
# that the eye sees is half the light, 187 or 188 in sRGB, not 128.
echo
"${ff[@]}" -f lavfi -i "color=black:s=192x128:d=0.04,format=gray,geq=lum='255*mod(X,2)'" -frames:v 1 \
  -pix_fmt rgb24 "$data/stripes.png"
for scaling in default linear; do
  if [ "$scaling" = linear ]; then filter=${linear_scale/w=-1:h=64/w=96:h=64}; else filter="scale=96:64"; fi
  grey=$("${ff[@]}" -i "$data/stripes.png" -vf "$filter" -pix_fmt gray -f rawvideo - | od -An -tu1 -v -w1 \
    | sort -n | uniq -c | sort -rn | head -1 | awk '{ print $2 }')
  echo "stripes scaled down, $scaling scaling: grey $grey (target with linear light: 187 +- 2)"
done

# Sound: a quiet movie's track, as the job writes it today and loudness-
# normalised; a -30 dBFS tone cut to 8 bits with and without dither.
echo
tone_filter="sine=frequency=1000:sample_rate=48000:duration=10,volume=-11.94dB"  # sine's own level is -18.06 dBFS
quiet_filter="sine=frequency=440:sample_rate=48000:duration=10,volume=-20dB"
loudnorm="loudnorm=I=-16:TP=-1.5:LRA=11"
sound_dither="aresample=30720:osf=u8:dither_method=triangular_hp"
track=(-ac 1 -acodec pcm_u8 -ar 30720)

loudness_of() {  # integrated loudness and true peak of a WAV file
  ffmpeg -nostdin -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 \
    | awk '/Integrated loudness:/ { f = 1 } f && / I:/ { i = $2 } /True peak:/ { p = 1 } p && /Peak:/ { tp = $2 } END { print i, tp }'
}
"${ff[@]}" -f lavfi -i "$quiet_filter" "${track[@]}" "$data/quiet-today.wav"
"${ff[@]}" -f lavfi -i "$quiet_filter" -af "$loudnorm" "${track[@]}" "$data/quiet-loud.wav"
read -r i tp < <(loudness_of "$data/quiet-today.wav")
echo "quiet movie, sound as it is:        $i LUFS, true peak $tp dBTP"
read -r i tp < <(loudness_of "$data/quiet-loud.wav")
echo "quiet movie, loudness-normalised:   $i LUFS, true peak $tp dBTP (target -16 +- 1 LUFS, at most -1 dBTP)"

"${ff[@]}" -f lavfi -i "$tone_filter" "${track[@]}" "$data/tone-today.wav"
"${ff[@]}" -f lavfi -i "$tone_filter" -af "$sound_dither" "${track[@]}" "$data/tone-dither.wav"
read -r dc harmonic < <("$bin/quality_measure" tone "$data/tone-today.wav" 1000)
echo "-30 dBFS tone at 8 bits, no dither: DC offset $dc steps, strongest harmonic $harmonic dB below the tone"
read -r dc harmonic < <("$bin/quality_measure" tone "$data/tone-dither.wav" 1000)
echo "-30 dBFS tone at 8 bits, dithered:  DC offset $dc steps, strongest harmonic $harmonic dB below the tone"
echo "(targets with dither: DC offset under 0.05 of a step, harmonic at least 25 dB below)"

# The same frame under each setting, as the display shows it (Moxplay's
# frames) at 4x, each pixel a square: build-bench/quality/pictures/.
pictures=$data/pictures
mkdir -p "$pictures"
fit="scale=96:64:force_original_aspect_ratio=decrease,pad=96:64:(ow-iw)/2:(oh-ih)/2"
declare -A picture_setting=(
  [today]="$default_scale:" [round]="$default_scale:/round" [dither]="$default_scale:/dither"
  [linear]="$linear_scale:" [linear-dither]="$linear_scale:/dither"
  [fit]="$fit:" [stretch]="scale=96:64:"
)
for m in gradient mandelbrot testsrc2; do
  for s in "${!picture_setting[@]}"; do
    filter=${picture_setting[$s]%:*} option=${picture_setting[$s]##*:}
    work=$data/$m/picture-$s
    rm -rf "$work" && mkdir -p "$work"
    "${ff[@]}" -ss 1.5 -i "$data/$m.mp4" -frames:v 1 -vf "$filter" -f image2 -update 1 "$work/f00001.png"
    "$bin/Framepack" ${option:+"$option"} "$work/f00001.png" "$work/f.mox" >/dev/null
    "$bin/Moxplay" --frames "$work/shown" "$work/f.mox" >/dev/null
    "${ff[@]}" -i "$work/shown00001.png" -vf scale=iw*4:ih*4:flags=neighbor "$pictures/$m-$s.png"
  done
done
echo
echo "Frames at 4x under each setting: $pictures"

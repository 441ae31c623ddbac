#!/usr/bin/env bash
# Moxplay's Windows sound output heard: under Wine, sound_output_test.exe
# plays a .mox file's sound (a 960 Hz tone made by ffmpeg, packed by the
# Linux build's Framepack) through waveOut; Wine's audio driver reaches a
# PulseAudio server of the test's own with a null sink, whose monitor parec
# records. The recording must hold the tone: loud, long enough, and 960 Hz
# by its rising crossings of the middle level (tone_heard.sh).
#   tests/windows/moxplay_sound_test.sh [linux-build] [windows-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
windows=$(cd "${2:-$root/build-windows}" && pwd)
framepack=$linux/bin/Framepack
player_exe=$windows/bin/sound_output_test.exe
for program in "$framepack" "$player_exe"; do
  [ -f "$program" ] || { echo "moxplay_sound_test: $program is missing; build it first" >&2; exit 1; }
done

work=$windows/moxplay-sound-test
server=$work/server
rm -rf "$work" && mkdir -p "$work" "$server"
recorder=
finish() {
  [ -z "$recorder" ] || kill "$recorder" 2>/dev/null || true
  "$root/player/tests/sound_server.sh" stop "$server" || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
die() { echo "moxplay_sound_test: $*" >&2; exit 1; }

. "$root/tests/windows/wine_env.sh" "$windows" moxplay-sound

# Two seconds: 60 frames of a test picture and a 960 Hz tone at 30720 Hz.
(
  cd "$work"
  ffmpeg -v error -f lavfi -i "testsrc2=size=96x64:rate=30:duration=2" -f image2 clip%05d.png
  ffmpeg -v error -f lavfi -i "sine=frequency=960:sample_rate=30720:duration=2" -ac 1 -acodec pcm_u8 tone.wav
  "$framepack" /VIDEO clip00001.png clip.mox tone.wav >/dev/null
)
[ "$(stat -c %s "$work/clip.mox")" -eq $((60 * 14336)) ] || die "clip.mox is not 60 video records"

"$root/player/tests/sound_server.sh" start "$server"
export PULSE_SERVER=unix:$server/native
parec -d moxplay_test.monitor --raw --format=u8 --rate=30720 --channels=1 >"$work/heard.raw" &
recorder=$!
sleep 0.5
played=$(cd "$work" && wine "$player_exe" clip.mox) || die "the player said: $played"
echo "$played"
sleep 0.3
kill "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=

# The tone found in the recording (tone_heard.sh says how it is judged).
"$root/tests/windows/tone_heard.sh" "$work/heard.raw" || die "the recording does not hold the tone"
echo "moxplay_sound_test: passed"

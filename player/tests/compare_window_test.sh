#!/usr/bin/env bash
# Moxplay's real window under Xvfb comparing two files, read back from the
# screen: side by side both colours show, D paints their difference (by
# hand: red 206 against 198 is 8 apart, times 8 is 64) in one place and
# neither file's colour, F shows B then A in that place. Each picture is
# checked by counting the screen's pixels of a colour: a frame at zoom z
# is exactly 96 x 64 x z^2 of them.
#
#   compare_window_test.sh MOXPLAY WORKDIR
set -euo pipefail
moxplay=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
xvfb_pid=
player_pid=
finish() {
  [ -z "$player_pid" ] || kill "$player_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap finish EXIT
die() { echo "compare_window_test: $*" >&2; exit 1; }

# Five picture records of one word each (big-endian, as the device reads).
records() {
  local word=$1 one
  one=$(printf "\\x${word:0:2}\\x${word:2:2}%.0s" $(seq 6144))
  for _ in 1 2 3 4 5; do printf '%s' "$one"; done
}
# 0x6199: green 12, blue 12, red 25 -> (206, 99, 48); 0x6198: red 24 -> (198, 99, 48).
records 6199 >"$work/a.mox"
records 6198 >"$work/b.mox"
a_colour="ce 63 30"
b_colour="c6 63 30"
difference_colour="40 00 00"

# The server picks a free display itself and says which once it listens.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb did not start"
display=:$(head -n 1 "$work/display")
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# On the X server, whatever platform the tests' other programs are given
# (scripts/test.sh gives them offscreen).
QT_QPA_PLATFORM=xcb PULSE_SERVER=unix:/nonexistent/moxplay-test "$moxplay" --layout picture "$work/a.mox" "$work/b.mox" \
  >"$work/moxplay.log" 2>&1 &
player_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^a\.mox \| b\.mox — Moxplay$' | head -n 1) \
  || die "no window appeared"

# "count colour" for each colour asked, from one picture of the screen.
counts() {
  ffmpeg -v error -f x11grab -draw_mouse 0 -i "$display" -frames:v 1 -f rawvideo -pix_fmt rgb24 - \
    | od -An -v -tx1 -w3 | sed 's/^ //' | sort | uniq -c >"$work/colours"
  local colour
  for colour in "$@"; do
    echo "$(awk -v c="$colour" '{n = $1; $1 = ""; sub(/^ /, ""); if ($0 == c) print n}' "$work/colours" | head -n 1)"
  done | sed 's/^$/0/' | tr '\n' ' '
}
# A frame's pixel count: 6144 z^2 for a whole zoom z.
is_frame() {
  local n=$1 z
  for z in $(seq 1 16); do [ "$n" -eq $((6144 * z * z)) ] && return 0; done
  return 1
}
# expect NAME A B DIFFERENCE: each "frame" or "none", waited for (the
# window paints after the key), then said.
expect() {
  local name=$1 want="$2 $3 $4" got= _
  for _ in $(seq 100); do
    read -r a b d <<<"$(counts "$a_colour" "$b_colour" "$difference_colour")"
    got=
    for n in $a $b $d; do if is_frame "$n"; then got+="frame "; elif [ "$n" -eq 0 ]; then got+="none "; else got+="$n? "; fi; done
    [ "${got% }" = "$want" ] && { echo "ok: $name ($a $b $d)"; return 0; }
    sleep 0.1
  done
  die "$name: A, B, difference: $got(pixels $a $b $d), not $want"
}

expect "side by side" frame frame none
xdotool windowfocus --sync "$window" key d
expect "difference" none none frame
xdotool windowfocus --sync "$window" key d
expect "side by side again" frame frame none
xdotool windowfocus --sync "$window" key f
expect "flip to B" none frame none
xdotool windowfocus --sync "$window" key f
expect "flip to A" frame none none

#!/usr/bin/env bash
# Moxplay.exe's window under Wine, on an X server of its own (Xvfb), driven
# with xdotool as a user drives it. The frame is read back from the X
# server's picture of the window and must be, pixel for pixel, the frame
# that the Linux build's Moxplay --frames writes, each pixel a square of the
# zoom's size (find_frame, a Linux helper of the build).
#
#   tests/windows/moxplay_window_test.sh [linux-build] [windows-build]
#
# (defaults build/ and build-windows/). Wine runs in the suite's own prefix
# and server, build-windows/wine-prefixes/moxplay-window/ (wine_env.sh).
# The window plays silently, with its note, where no audio device is
# reachable; its sound is recorded from a PulseAudio server of the test's
# own, and moxplay_sound_test.sh runs as the last case.
# The screenshots go into build-windows/screenshots/; with
# UPDATE_SCREENSHOTS=1 they also replace docs' own. Ends with
# "N passed, N failed"; the status is 1 when any case failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
windows=$(cd "${2:-$root/build-windows}" && pwd)
moxplay_exe=$windows/bin/Moxplay.exe
framepack=$linux/bin/Framepack
moxplay=$linux/bin/Moxplay
find_frame=$linux/bin/find_frame
for program in "$moxplay_exe" "$framepack" "$moxplay" "$find_frame"; do
  [ -f "$program" ] || { echo "moxplay_window_test: $program is missing; build it first" >&2; exit 1; }
done

# A Western Windows (ANSI code page 1252): the Japanese name must still open.
export LC_ALL=en_US.UTF-8
. "$root/tests/windows/wine_env.sh" "$windows" moxplay-window
work=$windows/moxplay-window-test
shots=$windows/screenshots
rm -rf "$work" && mkdir -p "$work" "$shots"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL [$current]: $*"; }
current=""

wineserver -k 2>/dev/null
. "$root/tests/windows/x_display.sh" "$work"

# --- the files ----------------------------------------------------------------
# Two seconds of ffmpeg's test picture (every frame differs: a clock runs in
# it) and a tone; the Linux Moxplay's own frames are the reference.
(
  cd "$work"
  ffmpeg -v error -f lavfi -i "testsrc2=size=96x64:rate=30:duration=2" -f image2 clip%05d.png
  ffmpeg -v error -f lavfi -i "sine=frequency=960:sample_rate=30720:duration=2" -ac 1 -acodec pcm_u8 tone.wav
  "$framepack" /VIDEO clip00001.png clip.mox tone.wav >/dev/null
  # The same pictures, the tone's last quarter second at 1920 Hz: the end
  # of the sound, told apart.
  ffmpeg -v error -f lavfi -i "sine=frequency=960:sample_rate=30720:duration=1.75" \
    -f lavfi -i "sine=frequency=1920:sample_rate=30720:duration=0.25" \
    -filter_complex "[0:a][1:a]concat=n=2:v=0:a=1" -ac 1 -acodec pcm_u8 ending.wav
  "$framepack" /VIDEO clip00001.png ending.mox ending.wav >/dev/null
  rm clip0*.png
  mkdir ref && "$moxplay" --frames ref/f clip.mox >/dev/null
  cp clip.mox other.mox
  cp clip.mox "クリップ.mox"
)
[ -f "$work/ref/f00060.png" ] || { echo "moxplay_window_test: the reference frames were not made" >&2; exit 1; }

# --- driving the window ---------------------------------------------------------
window=""
moxplay_pid=""
window_title=""
start_moxplay() {
  (cd "$work" && exec wine "$moxplay_exe" "$@" >"$work/moxplay.out" 2>&1) &
  moxplay_pid=$!
}

# The window of that exact title, once it shows; the seconds it took are
# printed (not judged: a loaded machine is slow). A hang guard of 120 s.
wait_window() {
  local title=$1 started=$SECONDS
  for _ in $(seq 1200); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    if [ -n "$window" ]; then
      echo "  [$current] window \"$title\" after about $((SECONDS - started)) s"
      window_title=$title
      xdotool windowfocus --sync "$window" 2>/dev/null
      return 0
    fi
    # A program that ended shows no window: said at once, with what it said.
    if [ -n "$moxplay_pid" ] && ! kill -0 "$moxplay_pid" 2>/dev/null; then
      wait "$moxplay_pid"
      echo "  [$current] Moxplay.exe ended with status $? before its window showed:" \
        "$(grep -v '^ALSA' "$work/moxplay.out" | head -3)"
      moxplay_pid=""
      return 1
    fi
    sleep 0.1
  done
  echo "  [$current] no window after $((SECONDS - started)) s"
  return 1
}

end_moxplay() {
  wineserver -k 2>/dev/null
  [ -z "$moxplay_pid" ] || wait "$moxplay_pid" 2>/dev/null
  moxplay_pid=""
}

# The window as X shows it (Wine draws no frame without a window manager:
# the X window is the menu and the client area). The window is found anew
# by its title each time: Wine may give it another X window as it changes.
screenshot() {
  local out=$1 geometry="" id WINDOW SCREEN X Y WIDTH HEIGHT
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) && break
    sleep 0.1
  done
  [ -n "$geometry" ] || return 1
  eval "$geometry"
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 \
    -vf "crop=$WIDTH:$HEIGHT:$X:$Y" "$out"
}

# wait_frame N ZOOM [COUNT]: until frame N (from 1) is on the screen at the
# zoom, COUNT times (default once); the places are in $work/found. Keys are
# taken in their own time, so the picture is read again until it shows the
# frame; a hang guard of 30 s.
wait_frame() {
  local frame ref count=${3:-1}
  frame=$(printf '%05d' "$1")
  ref=$work/ref/f$frame.png
  for _ in $(seq 60); do
    screenshot "$work/shot.png"
    if "$find_frame" "$work/shot.png" "$ref" "$2" >"$work/found" && [ "$(wc -l <"$work/found")" -eq "$count" ]; then
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# The zoom at which frame N is on the screen, from the largest down.
zoom_of_frame() {
  local frame zoom
  frame=$(printf '%05d' "$1")
  screenshot "$work/shot.png"
  for zoom in 8 7 6 5 4 3 2 1; do
    "$find_frame" "$work/shot.png" "$work/ref/f$frame.png" "$zoom" >/dev/null && { echo "$zoom"; return 0; }
  done
  return 1
}

# Keys to the window of the title waited for, focused first.
keys() {
  local id
  id=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n1)
  [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key --delay 50 "$@"
}

# The window's width, and a click at a point of it (from its top left).
window_width() {
  local id WINDOW SCREEN X Y WIDTH HEIGHT
  id=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$WIDTH"
}

click_at() {
  local id WINDOW SCREEN X Y WIDTH HEIGHT
  id=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

keep_screenshot() {
  cp "$work/shot.png" "$shots/$1"
  [ "${UPDATE_SCREENSHOTS:-}" = 1 ] && cp "$work/shot.png" "$root/docs/$1"
  return 0
}

# --- one file: the frame, the keys, the zoom -------------------------------------
current="one file"
start_moxplay clip.mox
if wait_window "clip.mox — Moxplay"; then
  # Right pauses where playback was and steps on; Home then shows frame 1.
  keys Right Home
  if wait_frame 1 8 || wait_frame 1 7 || wait_frame 1 6 || wait_frame 1 5 || wait_frame 1 4; then
    zoom=$(zoom_of_frame 1)
    echo "  [$current] frame 1 at zoom $zoom, $(cat "$work/found")"
    pass
    keep_screenshot moxplay-windows.png
    keys Right
    wait_frame 2 "$zoom" && pass || fail "Right: frame 2 not shown at zoom $zoom"
    "$find_frame" "$work/shot.png" "$work/ref/f00001.png" "$zoom" >/dev/null &&
      fail "Right: frame 1 still on the screen"
    keys Right Right Left
    wait_frame 3 "$zoom" && pass || fail "Right Right Left: frame 3 not shown"
    # A click on the slider three quarters along goes to the frame there
    # (about 45 of 60), not a page on (frame 34). The slider's row is
    # under the frame, as wide as the window.
    read -r _ frame_x frame_y <"$work/found"
    click_at $(( $(window_width) * 3 / 4 )) $((frame_y + 64 * zoom + 15))
    shown=""
    for _ in $(seq 20); do
      screenshot "$work/shot.png"
      for n in $(seq 38 52); do
        "$find_frame" "$work/shot.png" "$work/ref/f$(printf '%05d' "$n").png" "$zoom" >/dev/null && { shown=$n; break; }
      done
      [ -n "$shown" ] && break
      sleep 0.5
    done
    echo "  [$current] a click three quarters along the slider: frame ${shown:-none}"
    [ -n "$shown" ] && pass || fail "a click on the slider: no frame from 38 to 52 shown"
    keys End
    wait_frame 60 "$zoom" && pass || fail "End: the last frame not shown"
    keys minus
    wait_frame 60 $((zoom - 1)) && pass || fail "-: frame 60 not at zoom $((zoom - 1))"
    keys 1
    wait_frame 60 1 && pass || fail "1: frame 60 not at the device's size"
    keys 1
    wait_frame 60 $((zoom - 1)) && pass || fail "1 again: not back at zoom $((zoom - 1))"
    # Space plays on from the last frame: from the first again, to the end.
    keys Home space
    wait_frame 60 $((zoom - 1)) && pass || fail "Space: playback did not reach the last frame"
  else
    fail "frame 1 is not on the screen at any zoom from 8 to 4 (screenshot $work/shot.png)"
  fi
  end_moxplay
else
  fail "no window titled \"clip.mox — Moxplay\""
  end_moxplay
fi

# --- two files side by side ------------------------------------------------------
current="side by side"
start_moxplay clip.mox other.mox
if wait_window "clip.mox | other.mox — Moxplay"; then
  keys Right End
  zoom=""
  for z in 6 5 4 3; do wait_frame 60 "$z" 2 && { zoom=$z; break; }; done
  if [ -n "$zoom" ]; then
    echo "  [$current] frame 60 twice at zoom $zoom: $(tr '\n' ' ' <"$work/found")"
    # Side by side: the same row.
    [ "$(awk '{print $3}' "$work/found" | sort -u | wc -l)" -eq 1 ] && pass || fail "not beside each other"
    keep_screenshot moxplay-windows-compare.png
    keys Home
    wait_frame 1 "$zoom" 2 && pass || fail "Home: frame 1 not shown on both sides"
  else
    fail "frame 60 is not shown twice at any zoom from 6 to 3 (screenshot $work/shot.png)"
  fi
  end_moxplay
else
  fail "no window titled \"clip.mox | other.mox — Moxplay\""
  end_moxplay
fi

# The first of two files missing: the window says so and compares nothing
# (it stays; it used to end, comparing beside no file).
current="side by side, the first missing"
start_moxplay missing.mox other.mox
if wait_window "Moxplay"; then
  screenshot "$work/shot.png" && kill -0 "$moxplay_pid" 2>/dev/null && pass || fail "the window went"
else
  fail "no window titled \"Moxplay\""
fi
end_moxplay

# --- a Japanese name on a Western Windows -----------------------------------------
current="Japanese name"
start_moxplay "クリップ.mox"
if wait_window "クリップ.mox — Moxplay"; then
  keys Right Home
  zoom=$(zoom_of_frame 1 || true)
  if [ -z "$zoom" ]; then
    sleep 1
    zoom=$(zoom_of_frame 1 || true)
  fi
  [ -n "$zoom" ] && pass || fail "frame 1 of クリップ.mox not shown"
  end_moxplay
else
  fail "no window titled \"クリップ.mox — Moxplay\""
  end_moxplay
fi

# --- a frame saved through the system's Save dialog ---------------------------------
# Ctrl+S on frame 2, a Japanese name typed into Wine's Save dialog: the
# PNG's pixels are the Linux Moxplay's --frames picture of frame 2.
current="save frame"
# The pixels of a picture, as ffmpeg decodes them (an independent decoder).
pixels_of() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1; }
saved="$work/保存した絵.png"
rm -f "$saved"
start_moxplay clip.mox
if wait_window "clip.mox — Moxplay"; then
  keys Right Home Right
  zoom=$(zoom_of_frame 2 || { sleep 1; zoom_of_frame 2; } || true)
  keys ctrl+s
  dialog=$(xdotool search --sync --onlyvisible --name "^Save the frame as a PNG file\$" 2>/dev/null | head -n1)
  if [ -z "$zoom" ] || [ -z "$dialog" ]; then
    fail "frame 2 at zoom '${zoom}' or the Save dialog '${dialog}' not shown"
  else
    # The name box has the focus, its suggestion selected.
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key --delay 50 ctrl+a BackSpace
    xdotool type --delay 80 "保存した絵.png"
    xdotool key --delay 50 Return
    for _ in $(seq 300); do [ -s "$saved" ] && break; sleep 0.1; done
    if [ -s "$saved" ] && [ "$(pixels_of "$saved")" = "$(pixels_of "$work/ref/f00002.png")" ]; then
      pass
    else
      ls "$work" >"$work/after-save.txt"
      fail "no 保存した絵.png of frame 2's pixels (the folder: $(tr '\n' ' ' <"$work/after-save.txt"))"
    fi
  fi
  end_moxplay
else
  fail "no window titled \"clip.mox — Moxplay\""
  end_moxplay
fi

# --- a file dropped on the window ------------------------------------------------------
# Dragged with the mouse from an X program (drag_source, a Qt helper of the
# Linux build) and let go over the empty window: Wine's X11 driver takes
# the XDND drop and hands the window WM_DROPFILES.
current="drop"
drag_source=$linux/bin/drag_source
if [ ! -x "$drag_source" ]; then
  fail "$drag_source is missing (the Linux build's tests make it)"
else
  start_moxplay
  if wait_window "Moxplay"; then
    QT_QPA_PLATFORM=xcb "$drag_source" "$work/クリップ.mox" >/dev/null 2>&1 &
    source_pid=$!
    from=$(xdotool search --sync --onlyvisible --name "^drag source\$" 2>/dev/null | head -n1)
    to=$(xdotool search --onlyvisible --name "^Moxplay\$" 2>/dev/null | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$from" | sed 's/^/FROM_/')"
    eval "$(xdotool getwindowgeometry --shell "$to" | sed 's/^/TO_/')"
    from_x=$((FROM_X + FROM_WIDTH / 2)) from_y=$((FROM_Y + FROM_HEIGHT / 2))
    to_x=$((TO_X + TO_WIDTH / 2)) to_y=$((TO_Y + TO_HEIGHT / 2))
    # Pressed on the source, moved in steps over the window, let go.
    xdotool mousemove "$from_x" "$from_y" sleep 0.2 mousedown 1 sleep 0.2
    for step in $(seq 20); do
      xdotool mousemove $((from_x + (to_x - from_x) * step / 20)) $((from_y + (to_y - from_y) * step / 20)) sleep 0.02
    done
    xdotool sleep 0.2 mouseup 1
    # The source ends with its drag; its window, over the player's corner
    # (no window manager places them), goes with it. A hang guard of 10 s.
    for _ in $(seq 100); do kill -0 "$source_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$source_pid" 2>/dev/null
    wait "$source_pid" 2>/dev/null
    if wait_window "クリップ.mox — Moxplay"; then
      # It plays as it opens, to its last frame. (Keys sent right after the
      # drop were lost under Wine: the frame is waited for instead.)
      zoom=""
      for _ in $(seq 60); do
        zoom=$(zoom_of_frame 60 || true)
        [ -n "$zoom" ] && break
        sleep 0.5
      done
      [ -n "$zoom" ] && pass || fail "the dropped クリップ.mox's last frame not shown"
    else
      fail "the drop did not open クリップ.mox"
    fi
  else
    fail "no window titled \"Moxplay\""
  fi
  end_moxplay
fi

# --- its sound heard ----------------------------------------------------------------
# Wine's audio driver reaches a PulseAudio server of the test's own with a
# null sink, whose monitor parec records while the window plays the file
# once through; the tone must be in the recording (tone_heard.sh).
current="sound"
server=$work/sound-server
mkdir -p "$server"
recorder=""
if "$root/player/tests/sound_server.sh" start "$server"; then
  PULSE_SERVER=unix:$server/native parec -d moxplay_test.monitor --raw --format=u8 --rate=30720 --channels=1 \
    >"$work/heard.raw" &
  recorder=$!
  PULSE_SERVER=unix:$server/native start_moxplay ending.mox
  if wait_window "ending.mox — Moxplay"; then
    # Played to its end, the window stops at the last frame, and the sound
    # with it.
    last=""
    for _ in $(seq 60); do
      last=$(zoom_of_frame 60 || true)
      [ -n "$last" ] && break
      sleep 0.5
    done
    [ -n "$last" ] || fail "playback did not reach the last frame"
    # What the driver had sent is heard out before the recording stops.
    sleep 1
    grep -q "No audio device" "$work/moxplay.out" && echo "  [$current] the window found no device"
  else
    fail "no window titled \"ending.mox — Moxplay\""
  fi
  kill "$recorder" 2>/dev/null
  wait "$recorder" 2>/dev/null
  end_moxplay
  # The tone, and its ending: the stop at the last frame must not cut it.
  if "$root/tests/windows/tone_heard.sh" "$work/heard.raw" --ending | sed "s/^/  [$current] /"; then
    pass
  else
    fail "the window's sound, to its end, is not in the recording"
  fi
  "$root/player/tests/sound_server.sh" stop "$server" || true
else
  fail "no sound server"
fi

# Moxplay's sound output on its own (sound_output_test.exe, moxplay_sound_test.sh).
current="sound output"
if "$root/tests/windows/moxplay_sound_test.sh" "$linux" "$windows" | sed "s/^/  [$current] /"; then
  pass
else
  fail "moxplay_sound_test.sh failed"
fi

# --- a 4 GiB file: opened at once, played without growing ---------------------------
# A sparse file (nothing on the disk) of 4 GiB and a bit: the window reads
# one record at a time where it lies, so what the program holds must not
# follow the file. Its resident memory (VmRSS of the Wine process) is
# printed at the open, after End and Home, and after playing on; more than
# 32 MiB between the first and the last fails.
current="4 GiB file"
truncate -s $((4 * 1024 * 1024 * 1024 + 14336 * 3)) "$work/long.mox"
start_moxplay long.mox
long_pid=$moxplay_pid
if wait_window "long.mox — Moxplay"; then
  rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$long_pid/status"; }
  first=$(rss)
  keys End Home
  sleep 2
  jumped=$(rss)
  sleep 5
  played=$(rss)
  echo "  [$current] resident: $first KiB at the open, $jumped KiB after End and Home, $played KiB after playing on"
  if [ -n "$first" ] && [ -n "$played" ] && [ $((played - first)) -le $((32 * 1024)) ]; then
    pass
  else
    fail "resident memory grew from ${first:-?} to ${played:-?} KiB"
  fi
else
  fail "no window titled \"long.mox — Moxplay\""
fi
end_moxplay
rm -f "$work/long.mox"

# --- no file: an empty window that says how to open one ---------------------------
current="no file"
start_moxplay
if wait_window "Moxplay"; then
  screenshot "$work/shot.png"
  keep_screenshot moxplay-windows-empty.png
  # Black with the text, and no frame.
  if "$find_frame" "$work/shot.png" "$work/ref/f00001.png" 1 >/dev/null; then
    fail "a frame in the empty window"
  else
    pass
  fi
  end_moxplay
else
  fail "no window titled \"Moxplay\""
  end_moxplay
fi

# --- the two programs: Moxplay.exe for Explorer, Moxplay.com for a prompt ----------
# Explorer starts a console program with a console of its own, which flashes
# up: Moxplay.exe is windowed (GUI subsystem). A prompt runs "Moxplay" as
# Moxplay.com (.COM before .EXE in PATHEXT), a console program it waits for.
current="subsystems"
subsystem() { x86_64-w64-mingw32-objdump -p "$1" 2>/dev/null | sed -n 's/^Subsystem[[:space:]]*//p' | tr -s '\t ' ' '; }
for expected in "Moxplay.exe:00000002 (Windows GUI)" "Moxplay.com:00000003 (Windows CUI)"; do
  program=${expected%%:*}
  found=$(subsystem "$windows/bin/$program")
  [ "$found" = "${expected#*:}" ] && pass || fail "$program: subsystem \"$found\", not \"${expected#*:}\""
done

# A console job opens no window: Moxplay.exe writes into the file it was
# handed and ends as before.
current="console job into a file"
(cd "$work" && wine "$moxplay_exe" --info clip.mox >info.out 2>info.err; echo $? >info.status)
[ "$(cat "$work/info.status")" = 0 ] && grep -q '^frames: 60' "$work/info.out" && pass ||
  fail "Moxplay.exe --info: status $(cat "$work/info.status"), $(head -3 "$work/info.out")"

# The prompt (cmd reading what is typed, not /c, which waits even for a
# windowed program) finds Moxplay.com on the PATH and waits for it: its text
# comes before the next command's, and its status is the prompt's
# ERRORLEVEL (a windowed program, not waited for, leaves 0).
current="console job at the prompt"
# prompt_case NAME LINES COMMAND...: LINES (a regular expression a line, "|"
# between) come in that order in what the prompt printed.
prompt_case() {
  local name=$1 lines=$2
  shift 2
  # From a file: Wine's cmd reads ahead and steps back, which a pipe cannot.
  printf '%s\r\n' "$@" exit >"$work/typed.txt"
  (cd "$work" && WINEPATH=$(winepath -w "$windows/bin" 2>/dev/null) timeout 120 wine cmd <typed.txt >prompt.out 2>&1)
  tr -d '\r' <"$work/prompt.out" >"$work/prompt.txt"
  if awk -v lines="$lines" 'BEGIN { n = split(lines, want, "|"); at = 1 }
      at <= n && $0 ~ want[at] { at++ } END { exit at <= n }' "$work/prompt.txt"; then
    pass
  else
    fail "$name: not \"$lines\" in that order: $(grep -v '^ALSA' "$work/prompt.txt" | tr '\n' '|' | head -c 400)"
  fi
}
# (Each command's output follows the prompt "Z:\...>".)
prompt_case "Moxplay --info, then echo" '^frames: 60$|>after *$' "Moxplay --info clip.mox" "echo after"
prompt_case "Moxplay --info of a missing file" 'missing[.]mox: cannot open it|>status 1 *$' \
  "Moxplay --info missing.mox" "echo status %ERRORLEVEL%"

# The zip (scripts/build-windows.sh) holds both, and its README says which
# is for what.
current="zip"
zip=$(ls "$windows"/moxtools-*-win64.zip 2>/dev/null | head -n1)
if [ -z "$zip" ]; then
  fail "no zip in $windows (scripts/build-windows.sh makes it)"
else
  listing=$(unzip -Z1 "$zip")
  missing=()
  for entry in Framepack.exe Moxplay.exe Moxplay.com README.txt; do
    grep -q "/$entry\$" <<<"$listing" || missing+=("$entry")
  done
  readme=$(unzip -p "$zip" '*/README.txt' | tr -d '\r')
  grep -q 'Moxplay\.com' <<<"$readme" || missing+=("Moxplay.com in README.txt")
  ((${#missing[@]} == 0)) && pass || fail "$zip: ${missing[*]} missing"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

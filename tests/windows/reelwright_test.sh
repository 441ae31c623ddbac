#!/usr/bin/env bash
# Reelwright.exe under Wine, on an X server of its own (Xvfb), driven with
# xdotool as a user drives it: the mouse, the keyboard, a path pasted from
# another program. What X cannot see inside Wine's windows (the controls'
# places, the focus, texts) dialog_probe.exe reads through the system's own
# calls. ffmpeg_stand_in.exe plays ffmpeg.exe and has the machine's ffmpeg do
# the work.
#
#   tests/windows/reelwright_test.sh [linux-build] [windows-build]
#
# (defaults build/ and build-windows/, as tests/windows/run_tests.sh). The
# Linux build's Framepack makes the reference .mox from ffmpeg's own split of
# the movie; without one, Framepack.exe under Wine does. Wine runs in the
# suite's own prefix and server, build-windows/wine-prefixes/reelwright/ (wine_env.sh).
#
# The screenshots of the dialogs and the job window go into
# build-windows/screenshots/; with UPDATE_SCREENSHOTS=1 they also replace the
# README's own in docs/. Otherwise a run leaves the source tree as it was.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=${1:-$root/build}
build=$(cd "${2:-$root/build-windows}" && pwd)
bin=$build/bin
work=$build/reelwright-wine
shots=$build/screenshots
export LANG=C.UTF-8 LC_ALL=C.UTF-8
. "$root/tests/windows/wine_env.sh" "$build" reelwright
failures=0
current=""

fail() {
  echo "FAIL [$current]: $*"
  failures=$((failures + 1))
}

for program in Reelwright.exe Framepack.exe ffmpeg_stand_in.exe dialog_probe.exe tool_process_test.exe; do
  [ -f "$bin/$program" ] || { echo "reelwright_test: $bin/$program is missing; run scripts/build-windows.sh" >&2; exit 1; }
done

# --- the Wine prefix, the fonts, the X server --------------------------------
mkdir -p "$work"
# The job window's log is in "MS Gothic", the fixed-width face beside the
# dialogs' one.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Gothic" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
wineserver -w
. "$root/tests/windows/x_display.sh" "$work"

probe() { wine "$bin/dialog_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }

# The window of that exact title, once it shows; empty after 30 s.
wait_window() {
  local title=$1 id=""
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_gone() {
  local title=$1
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# The first message box's "TITLE|TEXT", once one shows; empty after the wait.
wait_box() {
  local box=""
  for _ in $(seq "${1:-60}"); do
    box=$(probe boxes | sed -n 's/^box //p' | head -n1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.5
  done
  return 1
}

# A program folder with Reelwright.exe, Framepack.exe and, unless told
# otherwise, the stand-in as ffmpeg.exe.
program_folder() {
  local folder=$1 with_ffmpeg=$2
  rm -rf "$folder" && mkdir -p "$folder"
  cp "$bin/Reelwright.exe" "$bin/Framepack.exe" "$folder/"
  [ "$with_ffmpeg" = yes ] && cp "$bin/ffmpeg_stand_in.exe" "$folder/ffmpeg.exe"
}

dialog=""
start_reelwright() {
  (cd "$1" && exec wine Reelwright.exe >/dev/null 2>&1) &
  reelwright=$!
  dialog=$(wait_window Reelwright) || { fail "the dialog did not show"; return 1; }
  xdotool windowfocus --sync "$dialog"
}

end_reelwright() {
  wineserver -k 2>/dev/null
  wait "$reelwright" 2>/dev/null
}

# Wine draws no frame without a window manager: the X window is the client
# area, and a point of the client area is the window's place plus the point.
click_client() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$((X + $2)) y=$((Y + $3))
  xdotool mousemove "$x" "$y" click "${4:-1}"
}

# The window as a user sees it, cut from the X server's picture, into
# the build folder; into docs/ only when the README's pictures are asked for.
screenshot() {
  local window=$1 name=$2 WINDOW SCREEN X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window")"
  mkdir -p "$shots"
  ffmpeg -loglevel error -y -f x11grab -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 \
    -vf "crop=$WIDTH:$HEIGHT:$X:$Y" "$shots/$name" || { echo "reelwright_test: no screenshot $name" >&2; return 1; }
  if [ "${UPDATE_SCREENSHOTS:-}" = 1 ]; then
    cp "$shots/$name" "$root/docs/$name"
  fi
}

# The controls of the job window, by their IDs (job_window_win32.cpp).
job_title='Reelwright - 変換中(Converting)'
job_cancel=2 job_log=1002 job_step=1003

# Clicks the middle of the control of that ID in the window of that title:
# its place comes from the window itself (dialog_probe.exe controls), so the
# click follows the layout.
click_control() {
  local window=$1 title=$2 id=$3 place
  place=$(probe controls "$title" "MS UI Gothic" 9 | awk -v id="$id" '$1 == "control" && $2 == id { print $4, $5, $6, $7 }')
  [ -n "$place" ] || return 1
  set -- $place
  click_client "$window" $(($1 + $3 / 2)) $(($2 + $4 / 2))
}

# The text of the control of that ID (its first 1023 characters), which may
# be several lines.
control_text() {
  probe texts "$1" | awk -v id="$2" '/^text -?[0-9]+ / { shown = ($2 == id); if (shown) sub(/^text -?[0-9]+ /, "") } shown'
}

windows_path() { echo "Z:${1//\//\\}"; }

# Pastes a path into the path box, as a user who copied it elsewhere.
paste_path() {
  probe copy "$(windows_path "$1")" &
  local copier=$!
  sleep 1.5
  click_client "$dialog" 240 47
  xdotool key ctrl+a ctrl+v
  wait "$copier"
}

# a * b / c, rounded half away from zero, for positive values.
mul_div() { echo $(((2 * $1 * $2 + $3) / (2 * $3))); }

make_movie() {
  local path=$1 size=$2 seconds=$3
  mkdir -p "$(dirname "$path")"
  ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=$size:rate=30:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" -shortest \
    -c:v mpeg4 -q:v 5 -c:a aac "$path"
}

# --- the dialog --------------------------------------------------------------

# The controls at the template's places in dialog units, converted with the
# template font's base units as the dialog manager takes them; written out
# here from the dialog's design, in template (and tab) order.
case_layout() {
  current=layout
  program_folder "$work/program" yes
  start_reelwright "$work/program" || return
  local listing units_x units_y
  listing=$(probe controls Reelwright "MS UI Gothic" 9)
  read -r _ units_x units_y <<<"$(grep '^units ' <<<"$listing")"
  local expected=(
    "1 Button 209 47 50 14"
    "2 Button 262 47 50 14"
    "1000 Edit 15 23 246 13"
    "1001 Button 263 23 49 13"
    "-1 Static 16 12 175 10"
    "1004 Button 15 39 90 10"
  )
  local i=0 line id class x y w h
  while read -r _ id class x y w h _ _; do
    read -r eid eclass ex ey ew eh <<<"${expected[$i]:-none}"
    local want
    want="$eid $eclass $(mul_div "$ex" "$units_x" 4) $(mul_div "$ey" "$units_y" 8) $(mul_div "$ew" "$units_x" 4) $(mul_div "$eh" "$units_y" 8)"
    [ "$id $class $x $y $w $h" = "$want" ] || fail "control $((i + 1)): $id $class $x $y $w $h, expected $want"
    i=$((i + 1))
  done < <(grep '^control ' <<<"$listing")
  [ "$i" -eq 6 ] || fail "$i controls, expected 6"
  # Convert is the default button; the check box starts checked.
  grep -q '^control 1 Button .* [0-9A-F]*1 0$' <<<"$listing" || fail "Convert is not the default push button"
  grep -q '^control 1004 Button .* 1$' <<<"$listing" || fail "With sound does not start checked"
  [ "$(probe focus Reelwright)" = 1 ] || fail "the focus is not on Convert at the start"
  grep -q '^text 1000 $' <<<"$(probe texts Reelwright)" || fail "the path box does not start empty"
  # The dialog as a user sees it, for the README.
  screenshot "$dialog" reelwright-wine.png
  end_reelwright
}

case_tab_order() {
  current=tab_order
  start_reelwright "$work/program" || return
  local order=""
  for _ in 1 2 3 4 5; do
    xdotool key Tab
    sleep 0.2
    order+="$(probe focus Reelwright) "
  done
  [ "$order" = "2 1000 1001 1004 1 " ] || fail "Tab goes to $order, expected 2 1000 1001 1004 1"
  end_reelwright
}

# Enter runs Convert (an empty path: the dialog's own refusal) and leaves the
# dialog open; Esc ends the program.
case_enter_and_esc() {
  current=enter_and_esc
  start_reelwright "$work/program" || return
  click_client "$dialog" 240 47
  xdotool key Return
  local box
  box=$(wait_box 20) || { fail "Enter in the path box showed no message"; end_reelwright; return; }
  [ "$box" = $'Error|Invalid movie path.\n""' ] || [[ "$box" == "Error|Invalid movie path."* ]] || fail "Enter showed \"$box\""
  xdotool key Return
  sleep 0.5
  [ -z "$(probe boxes)" ] || fail "the message stayed"
  wait_window Reelwright >/dev/null || fail "Enter ended the dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key Escape
  wait_gone Reelwright || fail "Esc did not close the dialog"
  for _ in $(seq 100); do kill -0 "$reelwright" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$reelwright" 2>/dev/null && fail "the program did not end after Esc"
  end_reelwright
}

# The window menu (the right mouse button on the dialog), its About entry,
# and the About box with its OK.
case_about() {
  current=about
  start_reelwright "$work/program" || return
  click_client "$dialog" 150 95 3
  sleep 0.5
  xdotool key a
  wait_window 'バージョン情報 Reelwright' >/dev/null || { fail "no About box"; end_reelwright; return; }
  grep -q '^text -1 Reelwright, Version 1.01$' <<<"$(probe texts 'バージョン情報 Reelwright')" ||
    fail "the About box does not say its version"
  xdotool key Return
  wait_gone 'バージョン情報 Reelwright' || fail "OK did not close the About box"
  wait_window Reelwright >/dev/null || fail "the dialog went with the About box"
  end_reelwright
}

# Browse: the system's Open dialog with the dialog's five filters; a file
# chosen by its typed name fills the path box, Cancel leaves it as it was.
case_browse() {
  current=browse
  local folder="$work/movies/browse"
  rm -rf "$folder" && mkdir -p "$folder" && : >"$folder/pick.mp4"
  start_reelwright "$work/program" || return
  click_client "$dialog" 503 47
  local open
  open=$(wait_window Open) || { fail "Browse showed no Open dialog"; end_reelwright; return; }
  # The filter box of the Open dialog is control 0x470.
  local filters
  filters=$(probe items Open 1136 | sed -n 's/^item //p' | paste -sd '|')
  [ "$filters" = "movie file (*.mp4;*.avi;*.mpg;*.mpeg;*.mov;*.mkv;*.m4v;*.webm;*.wmv;*.ts;*.flv)|全てのファイル (*.*)" ] ||
    fail "the filters are $filters"
  # The keys go to the X window that has the focus, which is not always the
  # dialog Wine has just shown.
  xdotool windowfocus "$open"
  sleep 0.2
  xdotool type --delay 20 "$(windows_path "$folder/pick.mp4")"
  xdotool key Return
  wait_gone Open || fail "the Open dialog stayed"
  grep -qxF "text 1000 $(windows_path "$folder/pick.mp4")" <<<"$(probe texts Reelwright)" ||
    fail "the path box holds $(probe texts Reelwright | grep '^text 1000 ')"
  click_client "$dialog" 503 47
  wait_window Open >/dev/null || { fail "Browse showed no Open dialog the second time"; end_reelwright; return; }
  xdotool key Escape
  wait_gone Open || fail "Esc did not close the Open dialog"
  grep -qxF "text 1000 $(windows_path "$folder/pick.mp4")" <<<"$(probe texts Reelwright)" ||
    fail "Cancel changed the path box"
  end_reelwright
}

# --- the job -----------------------------------------------------------------

# The tools' start, their arguments through the command line, their status,
# and Stop through the job object (tool_process_test.cpp).
case_tool_process() {
  current=tool_process
  local output
  output=$(wine "$bin/tool_process_test.exe" 2>&1 | tr -d '\r')
  grep -q '^tool_process_test: 0 failure(s)$' <<<"$output" || fail "$output"
}

# ffmpeg's split of the movie with the job's own arguments, packed by the
# Linux Framepack (or by Framepack.exe when there is no Linux build).
reference_mox() {
  local movie=$1 folder=$2 option=${3:-}
  rm -rf "$folder" && mkdir -p "$folder"
  ffmpeg -loglevel error -nostdin -i "$movie" -ac 1 -acodec pcm_u8 -ar 30720 "$folder/clip.wav"
  ffmpeg -loglevel error -nostdin -i "$movie" -r 30 -vf scale=-1:64 -f image2 -threads 1 -compression_level 1 \
    "$folder/clip%05d.png"
  if [ -x "$linux_build/bin/Framepack" ]; then
    "$linux_build/bin/Framepack" $option /video "$folder/clip00001.png" "$folder/clip.mox" "$folder/clip.wav" >/dev/null
  else
    (cd "$folder" && wine "$bin/Framepack.exe" $option /video clip00001.png clip.mox clip.wav >/dev/null 2>&1)
  fi
}

case_convert() {
  local folder_name=$1
  current="convert $folder_name"
  local folder="$work/movies/$folder_name"
  rm -rf "$folder"
  make_movie "$folder/clip.mp4" 160x90 2
  reference_mox "$folder/clip.mp4" "$work/reference"
  start_reelwright "$work/program" || return
  paste_path "$folder/clip.mp4"
  xdotool key Return
  local box
  box=$(wait_box 120) || { fail "no message after Convert"; end_reelwright; return; }
  [ "$box" = "Reelwright|コンバートが終了しました(Converte finished)" ] || fail "Convert ended with \"$box\""
  cmp -s "$folder/clip.mox" "$work/reference/clip.mox" || fail "the .mox differs from the Linux Framepack's"
  [ -f "$folder/temp/clip00060.png" ] && [ -f "$folder/temp/clip.wav" ] || fail "the frames and the sound track are not in the work folder"
  [ -e "$folder/clip.mox.part" ] && fail "the .mox.part is left"
  xdotool key Return
  wait_window Reelwright >/dev/null || fail "the dialog closed after the job"
  end_reelwright
}

# The processes this job started, and only those (other Wine programs may
# run on the machine): the Linux ffmpeg on the movie, ffmpeg.exe and
# Framepack.exe of the test's program folder, and the stand-in's shell.
tools_of_the_job() {
  ps -eo pid=,args= | grep -F -e "$1/long.mp4" -e "$(windows_path "$work/program")\\" \
    -e "$WINEPREFIX/dosdevices/c:/users" | grep -v -F -e "grep -F"
}

# Cancel while ffmpeg writes the frames: the earlier .mox stays as it was,
# no tool is left running, the dialog stays.
case_cancel() {
  current=cancel
  # A folder of a long name: the command lines need the log's horizontal scroll bar.
  local folder="$work/movies/cancel/a_folder_whose_name_is_long_enough_that_the_command_lines_need_the_scroll_bar"
  rm -rf "$folder"
  make_movie "$folder/long.mp4" 640x360 300
  printf 'the earlier .mox\n' >"$folder/long.mox"
  start_reelwright "$work/program" || return
  paste_path "$folder/long.mp4"
  xdotool key Return
  local job
  job=$(wait_window 'Reelwright - 変換中\(Converting\)') || { fail "no job window"; end_reelwright; return; }
  for _ in $(seq 300); do [ -f "$folder/temp/long00300.png" ] && break; sleep 0.1; done
  [ -f "$folder/temp/long00300.png" ] || fail "the frames step did not get under way"
  # The window has taken the tools' output once it shows the time left.
  for _ in $(seq 100); do
    probe texts 'Reelwright - 変換中(Converting)' | grep -q '残り(Left)' && break
    sleep 0.2
  done
  # The log holds the command lines as they were run, long as they are.
  control_text "$job_title" "$job_log" | grep -q '^> .*long\.mp4' ||
    fail "the log does not show the command line: $(control_text "$job_title" "$job_log" | head -c 300)"
  # The job window as a user sees it, for the README: long command lines
  # under the log's horizontal scroll bar, and the tools' lines coming in.
  screenshot "$job" reelwright-wine-job.png
  click_control "$job" "$job_title" "$job_cancel" || fail "no 中止(Cancel) button"
  wait_gone 'Reelwright - 変換中\(Converting\)' || fail "the job window stayed after Cancel"
  # The stand-in's shell sees within a few seconds that the stand-in is gone.
  for _ in $(seq 100); do
    [ -z "$(tools_of_the_job "$folder")" ] && break
    sleep 0.1
  done
  [ "$(cat "$folder/long.mox")" = "the earlier .mox" ] || fail "the earlier .mox changed"
  [ -e "$folder/long.mox.part" ] && fail "the .mox.part is left"
  local left
  left=$(tools_of_the_job "$folder")
  [ -n "$left" ] && fail "tools run on after Cancel: $left"
  [ -n "$(probe boxes)" ] && fail "Cancel showed a message: $(probe boxes)"
  wait_window Reelwright >/dev/null || fail "the dialog went with the job"
  end_reelwright
}

# The frames of an earlier job that the test puts in the folder: six-digit
# numbers, which a job's own frames of a short movie never reach.
old_frames() { find "$1" -maxdepth 1 -name 'clip[0-9][0-9][0-9][0-9][0-9][0-9].png' | wc -l; }

# An earlier long job left so many frames in the work folder that their
# clean-up takes a while: the job window goes on answering, shows the
# clean-up step, and 中止(Cancel) stops the clean-up between files. The job
# ends there as a cancelled job does: the rest of the old frames, the
# earlier .mox and the dialog stay, no tool runs, no message.
case_cancel_cleanup() {
  current=cancel_cleanup
  # Enough frames that their clean-up under Wine takes longer than the
  # test needs to look at the window and press Cancel.
  local folder="$work/movies/cleanup" count=100000
  rm -rf "$folder"
  make_movie "$folder/clip.mp4" 160x90 1
  printf 'the earlier .mox\n' >"$folder/clip.mox"
  mkdir -p "$folder/temp"
  (cd "$folder/temp" && seq -f 'clip%.0f.png' 100000 $((100000 + count - 1)) | xargs touch)
  [ "$(old_frames "$folder/temp")" -eq "$count" ] || { fail "the old frames were not made"; return; }
  start_reelwright "$work/program" || return
  paste_path "$folder/clip.mp4"
  xdotool key Return
  local job
  job=$(wait_window 'Reelwright - 変換中\(Converting\)') || { fail "no job window"; end_reelwright; return; }
  # The clean-up is under way once the first old frames are gone.
  for _ in $(seq 600); do
    [ "$(old_frames "$folder/temp")" -lt "$count" ] && break
    sleep 0.1
  done
  [ "$(old_frames "$folder/temp")" -lt "$count" ] || fail "the clean-up did not get under way"
  local texts
  texts=$(probe texts 'Reelwright - 変換中(Converting)')
  grep -q "^text $job_step 後片付け(Clean-up)   経過(Elapsed) " <<<"$texts" ||
    fail "the job window does not show the clean-up step: $(grep '経過(Elapsed)' <<<"$texts")"
  click_control "$job" "$job_title" "$job_cancel" || fail "no 中止(Cancel) button"
  wait_gone 'Reelwright - 変換中\(Converting\)' || fail "the job window stayed after Cancel"
  local left
  left=$(old_frames "$folder/temp")
  [ "$left" -gt 0 ] || fail "the clean-up went on after Cancel: all $count old frames are gone"
  [ -e "$folder/temp/clip00001.png" ] && fail "ffmpeg wrote frames after Cancel"
  [ "$(cat "$folder/clip.mox")" = "the earlier .mox" ] || fail "the earlier .mox changed"
  [ -e "$folder/clip.mox.part" ] && fail "the .mox.part is left"
  [ -n "$(probe boxes)" ] && fail "Cancel showed a message: $(probe boxes)"
  wait_window Reelwright >/dev/null || fail "the dialog went with the job"
  end_reelwright
  rm -rf "$folder"
}

# Without ffmpeg.exe beside Reelwright.exe the job is refused before
# anything runs, naming the path.
case_missing_ffmpeg() {
  current=missing_ffmpeg
  local folder="$work/movies/missing"
  rm -rf "$folder"
  make_movie "$folder/clip.mp4" 160x90 1
  program_folder "$work/program-without-ffmpeg" no
  start_reelwright "$work/program-without-ffmpeg" || return
  paste_path "$folder/clip.mp4"
  xdotool key Return
  local box expected
  expected="Error|ffmpeg not found or not executable: \"$(windows_path "$work/program-without-ffmpeg/ffmpeg.exe")\""
  box=$(wait_box 20) || { fail "no message"; end_reelwright; return; }
  [ "$box" = "$expected" ] || fail "the message is \"$box\", expected \"$expected\""
  [ -e "$folder/temp" ] && fail "the work folder was made"
  end_reelwright
}

# The settings file in the prefix's roaming application data folder.
settings_file() { echo "$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/moxtools/reelwright.conf"; }

# The window menu's Settings entry opens the Settings dialog; ディザ(Ordered
# dither) with OK is kept in the settings file, and the next Convert packs
# the frames as Framepack /dither does.
case_settings() {
  current=settings
  local folder="$work/movies/settings" conf
  conf=$(settings_file)
  rm -f "$conf"
  rm -rf "$folder"
  make_movie "$folder/clip.mp4" 160x90 2
  reference_mox "$folder/clip.mp4" "$work/reference-dither" /dither
  start_reelwright "$work/program" || return
  click_client "$dialog" 150 95 3
  sleep 0.5
  xdotool key s
  local settings
  settings=$(wait_window '設定\(Settings\)') || { fail "the window menu's s opened no Settings dialog"; end_reelwright; return; }
  sleep 1
  # ディザ(Ordered dither) is control 1017: clicked at its left end, on its circle.
  local x y w h
  read -r _ _ _ x y w h _ <<<"$(probe controls '設定(Settings)' "MS UI Gothic" 9 | grep '^control 1017 ')"
  [ -n "${h:-}" ] || { fail "the Settings dialog has no ディザ(Ordered dither)"; end_reelwright; return; }
  click_client "$settings" $((x + 5)) $((y + h / 2))
  sleep 0.3
  grep -q '^control 1017 Button .* 1$' <<<"$(probe controls '設定(Settings)' "MS UI Gothic" 9)" ||
    fail "the click did not check ディザ(Ordered dither)"
  xdotool key Return
  wait_gone '設定\(Settings\)' || { fail "OK did not close the Settings dialog"; end_reelwright; return; }
  grep -qx 'picture=dither' "$conf" 2>/dev/null || fail "the settings file $conf holds: $(cat "$conf" 2>/dev/null)"
  wait_window Reelwright >/dev/null || fail "the dialog went with the Settings dialog"
  xdotool windowfocus --sync "$dialog"
  # The clean-up before the job takes the job's frames only, never the
  # user's own pictures that begin with the base name.
  mkdir -p "$folder/temp"
  : >"$folder/temp/clip99999.png"; : >"$folder/temp/clip-poster.png"; : >"$folder/temp/clipart.png"
  paste_path "$folder/clip.mp4"
  xdotool key Return
  local box
  box=$(wait_box 120) || { fail "no message after Convert"; end_reelwright; rm -f "$conf"; return; }
  [ -e "$folder/temp/clip99999.png" ] && fail "the clean-up left an old frame"
  [ -f "$folder/temp/clip-poster.png" ] && [ -f "$folder/temp/clipart.png" ] ||
    fail "the clean-up removed a picture that is no frame"
  [ "$box" = "Reelwright|コンバートが終了しました(Converte finished)" ] || fail "Convert ended with \"$box\""
  cmp -s "$folder/clip.mox" "$work/reference-dither/clip.mox" || fail "the .mox differs from the Linux Framepack /dither's"
  end_reelwright
  rm -f "$conf"
}

# --- names and paths as a user gives them -------------------------------------

# Reelwright.exe started with the code page of a locale (en_US.UTF-8: 1252,
# a Western Windows; ja_JP.UTF-8: 932).
start_reelwright_in() {
  local locale=$1 folder=$2
  (cd "$folder" && LC_ALL=$locale exec wine Reelwright.exe >/dev/null 2>&1) &
  reelwright=$!
  dialog=$(wait_window Reelwright) || { fail "the dialog did not show"; return 1; }
  xdotool windowfocus --sync "$dialog"
}

# A Japanese movie in a Japanese folder converts on a Western and on a
# Japanese Windows, the .mox byte for byte the Linux job's: the frames, the
# sound track and the output all carry the movie's name.
case_japanese_names() {
  local locale=$1
  current="japanese names $locale"
  local folder="$work/movies/$locale/動画 フォルダ"
  rm -rf "$work/movies/$locale"
  make_movie "$folder/夏の 映画.mp4" 160x90 2
  reference_mox "$folder/夏の 映画.mp4" "$work/reference-$locale"
  start_reelwright_in "$locale" "$work/program" || return
  paste_path "$folder/夏の 映画.mp4"
  xdotool key Return
  local box
  box=$(wait_box 120) || { fail "no message after Convert"; end_reelwright; return; }
  [ "$box" = "Reelwright|コンバートが終了しました(Converte finished)" ] || fail "Convert ended with \"$box\""
  cmp -s "$folder/夏の 映画.mox" "$work/reference-$locale/clip.mox" || fail "夏の 映画.mox differs from the Linux Framepack's (or is missing)"
  [ -f "$folder/temp/夏の 映画00060.png" ] && [ -f "$folder/temp/夏の 映画.wav" ] ||
    fail "the frames and the sound track are not in the work folder under the movie's name"
  end_reelwright
}

# Explorer's "Copy as path" gives the path in double quotes; a movie without
# an extension in a folder with a dot is named after itself, not the folder.
case_quoted_path_in_dotted_folder() {
  current="quoted path in v1.2"
  local folder="$work/movies/v1.2"
  rm -rf "$folder"
  make_movie "$folder/clip.mp4" 160x90 2
  mv "$folder/clip.mp4" "$folder/clip"
  reference_mox "$folder/clip" "$work/reference-quoted"
  start_reelwright "$work/program" || return
  probe copy "\"$(windows_path "$folder/clip")\"" &
  local copier=$!
  sleep 1.5
  click_client "$dialog" 240 47
  xdotool key ctrl+a ctrl+v
  wait "$copier"
  xdotool key Return
  local box
  box=$(wait_box 120) || { fail "no message after Convert"; end_reelwright; return; }
  [ "$box" = "Reelwright|コンバートが終了しました(Converte finished)" ] || fail "Convert ended with \"$box\""
  cmp -s "$folder/clip.mox" "$work/reference-quoted/clip.mox" || fail "v1.2\\clip.mox differs from the Linux Framepack's (or is missing)"
  [ -e "$folder/v1.mox" ] && fail "the .mox is named after the folder: v1.mox"
  end_reelwright
}

# A movie path of 251 characters in a folder without temp: its frames'
# paths would be 261 characters, past what Framepack.exe opens. The job is
# turned away before anything runs, and no temp is made.
case_long_path_without_work_folder() {
  current="long path without temp"
  local folder="$work/movies/long"
  rm -rf "$folder" && mkdir -p "$folder"
  local windows_folder name_length base
  windows_folder=$(windows_path "$folder")
  name_length=$((251 - ${#windows_folder} - 1 - 4))
  base=$(printf 'm%.0s' $(seq "$name_length"))
  make_movie "$folder/$base.mp4" 160x90 1
  local movie_path="$windows_folder\\$base.mp4"
  [ "${#movie_path}" = 251 ] || { fail "the movie path is ${#movie_path} characters, not 251"; return; }
  start_reelwright "$work/program" || return
  paste_path "$folder/$base.mp4"
  xdotool key Return
  local box
  box=$(wait_box 60) || { fail "no message after Convert"; end_reelwright; return; }
  [ "$box" = "Error|The movie's name is too long for the frames' names on this file system: \"$windows_folder\\temp\\${base}00001.png\"" ] ||
    fail "Convert ended with \"${box:0:200}\""
  [ -e "$folder/temp" ] && fail "the work folder was made: $(ls -A "$folder/temp" | head -3 | tr '\n' ' ')"
  xdotool key Return
  end_reelwright
}

# Framepack.exe and Moxplay.exe started as from Explorer, in a console
# window of their own: they say what they are and wait for a key, where the
# window used to flash and close.
case_console_window_of_its_own() {
  local program=$1
  current="$program in a console window of its own"
  local folder="$work/console-$program"
  rm -rf "$folder" && mkdir -p "$folder" && cp "$bin/$program.exe" "$folder/"
  (cd "$folder" && exec wine wineconsole "$program.exe" >/dev/null 2>&1) &
  local started=$! window
  window=$(wait_window ".*$program.*") || { fail "no console window showed"; wineserver -k; wait "$started"; return; }
  sleep 2
  if ! xdotool search --onlyvisible --name ".*$program.*" >/dev/null 2>&1; then
    fail "the window closed by itself"
  else
    xdotool windowfocus --sync "$window" key Return
    wait_gone ".*$program.*" || fail "a key did not close the window"
  fi
  wineserver -k 2>/dev/null
  wait "$started" 2>/dev/null
}

# The frame the Settings preview shows at that moment under the default
# settings: ffmpeg's cut there with the frames step's filter, packed by
# Framepack into FOLDER/frame.mox.
preview_reference() {
  local movie=$1 seconds=$2 folder=$3
  rm -rf "$folder" && mkdir -p "$folder"
  ffmpeg -loglevel error -nostdin -ss "$seconds" -i "$movie" -vf scale=-1:64 -frames:v 1 "$folder/frame00001.png"
  if [ -x "$linux_build/bin/Framepack" ]; then
    "$linux_build/bin/Framepack" "$folder/frame00001.png" "$folder/frame.mox" >/dev/null
  else
    (cd "$folder" && wine "$bin/Framepack.exe" frame00001.png frame.mox >/dev/null 2>&1)
  fi
}

# Whether the Settings dialog shows the frame of FOLDER/frame.mox, once the
# tools have made it (30 s at most).
settings_shows() {
  local folder=$1
  for _ in $(seq 60); do
    probe shows '設定(Settings)' "$(windows_path "$folder/frame.mox")" >/dev/null && return 0
    sleep 0.5
  done
  return 1
}

# The Settings dialog's slider (control 1022, a trackbar) spans the 3 s
# movie in tenths of a second; moved to 15 by the message a drag let go
# there sends, the preview shows the frame ffmpeg cuts at 1.5 s, and the
# note says where that is.
case_settings_slider() {
  current=settings_slider
  local folder="$work/movies/slider"
  rm -rf "$folder"
  make_movie "$folder/clip.mp4" 160x90 3
  preview_reference "$folder/clip.mp4" 0.300 "$work/preview-first"
  preview_reference "$folder/clip.mp4" 1.500 "$work/preview-moved"
  start_reelwright "$work/program" || return
  paste_path "$folder/clip.mp4"
  click_client "$dialog" 150 95 3
  sleep 0.5
  xdotool key s
  local settings
  settings=$(wait_window '設定\(Settings\)') || { fail "no Settings dialog"; end_reelwright; return; }
  grep -q '^control 1022 msctls_trackbar32 ' <<<"$(probe controls '設定(Settings)' "MS UI Gothic" 9)" ||
    fail "the Settings dialog has no trackbar 1022"
  settings_shows "$work/preview-first" || fail "the preview is not the frame a tenth into the movie"
  local moved
  moved=$(probe trackbar '設定(Settings)' 1022 15)
  [ "$moved" = "position 15" ] || fail "the trackbar took: $moved"
  settings_shows "$work/preview-moved" || fail "the preview is not the frame at 1.5 s"
  grep -qx 'text 1021 動画の0:01.5の所(0:01.5 into the movie)' <<<"$(probe texts '設定(Settings)')" ||
    fail "the note says: $(probe texts '設定(Settings)' | grep '^text 1021 ')"
  # The dialog as a user sees it, for the README: the frame at 1.5 s.
  screenshot "$settings" reelwright-exe-settings.png
  xdotool key Escape
  wait_gone '設定\(Settings\)' || fail "Esc did not close the Settings dialog"
  end_reelwright
  rm -rf "$work/preview-first" "$work/preview-moved"
}

# Reelwright.exe --convert in cmd, on a movie in a Japanese folder (no blank
# in it: Wine hands cmd its command line as one quoted word, and the quotes
# a path with blanks needs would reach cmd escaped): cmd waits
# for the GUI program (the .mox is there and the status is the program's when
# the next command runs), its JSON lines go to the standard error cmd gave it
# and its result line to cmd's own console; a missing movie gives status 1.
case_convert_console() {
  current=convert_console
  local folder="$work/movies/コンソール/動画フォルダ"
  rm -rf "$work/movies/コンソール"
  make_movie "$folder/夏の映画.mp4" 160x90 2
  reference_mox "$folder/夏の映画.mp4" "$work/reference-console"
  local movie mox
  movie=$(windows_path "$folder/夏の映画.mp4")
  mox=$(windows_path "$folder/夏の映画.mox")
  local said
  said=$(cd "$work/program" && timeout 300 wine cmd /v:on /c "Reelwright.exe --convert --json $movie 2>json.txt & echo status=!errorlevel! & if exist $mox (echo mox-there) else (echo no-mox)" 2>/dev/null | tr -d '\r')
  grep -q '^status=0 *$' <<<"$said" || fail "cmd did not see status 0: $said"
  grep -q '^mox-there *$' <<<"$said" || fail "cmd went on before the .mox was there: $said"
  cmp -s "$folder/夏の映画.mox" "$work/reference-console/clip.mox" || fail "夏の映画.mox differs from the Linux Framepack's (or is missing)"
  local json="$work/program/json.txt"
  python3 -c 'import json, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
assert lines and all("movie" in o for o in lines), lines
last = lines[-1]
assert last["result"] == "converted", last
assert last["output"].endswith("\u590f\u306e\u6620\u753b.mox"), last
assert any(o.get("step") == "\u30d1\u30c3\u30af(Packing)" for o in lines), lines' "$json" ||
    fail "the JSON lines: $(cat "$json")"
  rm -f "$json"
  # Without a redirection the lines go to the console cmd runs in.
  said=$(cd "$work/program" && timeout 300 wine cmd /c "Reelwright.exe --convert --no-sound $movie" 2>&1 | tr -d '\r')
  grep -q "converted -> $(sed 's/[][\.*^$]/\\&/g' <<<"$mox")" <<<"$said" || fail "no result line on the console: $said"
  said=$(cd "$work/program" && timeout 300 wine cmd /v:on /c "Reelwright.exe --convert $(windows_path "$folder/無い.mp4") 2>nul & echo status=!errorlevel!" 2>/dev/null | tr -d '\r')
  grep -q '^status=1 *$' <<<"$said" || fail "a missing movie did not give status 1: $said"
  rm -rf "$work/reference-console"
}

# --- the queue -----------------------------------------------------------------

# The queue window's controls, by their IDs (queue_window_win32.cpp).
queue_title='Reelwright - キュー(Queue)'
queue_rows=1101 queue_settings=1111 queue_start=1112

# The states of the queue's rows, one a line.
queue_states() { probe rows "$queue_title" "$queue_rows" | sed -n 's/^row //p' | awk -F '\t' '{ print $4 }'; }

# Three movies chosen together in Browse, the middle one gone before the
# queue starts, the first of a Japanese name: the other two convert one
# after another, each .mox byte for byte the one-movie job's, and the
# missing one's row is refused with its reason.
case_queue() {
  current=queue
  local folder="$work/movies/queue"
  rm -rf "$folder"
  make_movie "$folder/夏の映画.mp4" 160x90 2
  make_movie "$folder/missing.mp4" 160x90 2
  # Long enough to be seen converting after the first has converted.
  make_movie "$folder/last.mp4" 320x180 12
  reference_mox "$folder/夏の映画.mp4" "$work/reference-queue-first"
  reference_mox "$folder/last.mp4" "$work/reference-queue-last"
  start_reelwright "$work/program" || return
  # Browse opens in the folder of the path in the box.
  paste_path "$folder/夏の映画.mp4"
  click_client "$dialog" 503 47
  local open
  open=$(wait_window Open) || { fail "Browse showed no Open dialog"; end_reelwright; return; }
  probe copy '"夏の映画.mp4" "missing.mp4" "last.mp4"' &
  local copier=$!
  sleep 1.5
  xdotool windowfocus "$open"
  sleep 0.2
  xdotool key ctrl+a ctrl+v
  wait "$copier"
  xdotool key Return
  wait_gone Open || fail "the Open dialog stayed"
  local queue
  queue=$(wait_window 'Reelwright - キュー\(Queue\)') || { fail "no queue window"; end_reelwright; return; }
  local rows
  rows=$(probe rows "$queue_title" "$queue_rows" | sed -n 's/^row //p')
  # Each movie's name first, its folder after it.
  local shown_folder
  shown_folder=$(windows_path "$folder")
  [ "$rows" = "$(printf '%s — %s\t\t\t待機中(Waiting)\n' 夏の映画.mp4 "$shown_folder" \
      missing.mp4 "$shown_folder" last.mp4 "$shown_folder")" ] ||
    fail "the queue's rows at the start: $rows"
  # 設定(Settings)… opens over the queue window, which is there again after it.
  click_control "$queue" "$queue_title" "$queue_settings" || fail "no 設定(Settings)… button"
  wait_window '設定\(Settings\)' >/dev/null || fail "設定(Settings)… opened no Settings dialog"
  sleep 1
  xdotool key Escape
  wait_gone '設定\(Settings\)' || fail "Esc did not close the Settings dialog"
  wait_window 'Reelwright - キュー\(Queue\)' >/dev/null || fail "the queue window went with the Settings dialog"
  rm "$folder/missing.mp4"
  click_control "$queue" "$queue_title" "$queue_start" || fail "no 開始(Start) button"
  # Mid-run: the first converted, the last converting.
  local states="" shot=no
  for _ in $(seq 1200); do
    states=$(queue_states)
    if [ "$shot" = no ] && [ "$(sed -n 1p <<<"$states")" = '変換済み(Converted)' ] &&
      sed -n 3p <<<"$states" | grep -q '^変換中(Converting) [0-9]'; then
      screenshot "$queue" reelwright-wine-queue.png
      shot=yes
    fi
    grep -q -e '待機中(Waiting)' -e '変換中(Converting)' <<<"$states" || break
    sleep 0.2
  done
  [ "$shot" = yes ] || fail "the queue was never seen with the first converted and the last converting"
  [ "$(sed -n 1p <<<"$states")" = '変換済み(Converted)' ] || fail "the first movie: $(sed -n 1p <<<"$states")"
  sed -n 2p <<<"$states" | grep -q '^拒否(Refused): .*missing\.mp4' || fail "the missing movie: $(sed -n 2p <<<"$states")"
  [ "$(sed -n 3p <<<"$states")" = '変換済み(Converted)' ] || fail "the last movie: $(sed -n 3p <<<"$states")"
  cmp -s "$folder/夏の映画.mox" "$work/reference-queue-first/clip.mox" || fail "夏の映画.mox differs from the one-movie job's (or is missing)"
  cmp -s "$folder/last.mox" "$work/reference-queue-last/clip.mox" || fail "last.mox differs from the one-movie job's (or is missing)"
  [ -e "$folder/missing.mox" ] && fail "the missing movie left a .mox"
  xdotool key Escape
  wait_gone 'Reelwright - キュー\(Queue\)' || fail "Esc did not close the queue window"
  [ -z "$(probe boxes)" ] || fail "the queue left a message: $(probe boxes)"
  wait_window Reelwright >/dev/null || fail "the dialog closed with the queue"
  end_reelwright
  rm -rf "$work/reference-queue-first" "$work/reference-queue-last"
}

case_layout
case_tab_order
case_enter_and_esc
case_about
case_browse
case_tool_process
case_convert plain
case_convert '映画 a&b %TEMP% ^x'
case_cancel
case_cancel_cleanup
case_missing_ffmpeg
case_settings
case_settings_slider
case_japanese_names en_US.UTF-8
case_japanese_names ja_JP.UTF-8
case_queue
case_convert_console
case_quoted_path_in_dotted_folder
case_long_path_without_work_folder
case_console_window_of_its_own Framepack

if [ "$failures" -gt 0 ]; then
  echo "reelwright_test: $failures failure(s)"
  exit 1
fi
echo "reelwright_test: all cases passed"

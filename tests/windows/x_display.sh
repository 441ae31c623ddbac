# An X server of the suite's own (Xvfb) for the Windows programs' windows,
# sourced by the window suites after wine_env.sh:
#
#   . tests/windows/x_display.sh FOLDER
#
# sets DISPLAY to it (its number comes back through FOLDER/display) and, at
# the suite's exit, ends the suite's Wine server and then the X server, so
# that no Wine program outlives the display it drew on.
x_display_folder=$1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$x_display_folder/display" >/dev/null 2>&1 &
x_display_pid=$!
for _ in $(seq 50); do [ -s "$x_display_folder/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$x_display_folder/display")
end_x_display() {
  wineserver -k 2>/dev/null
  kill "$x_display_pid" 2>/dev/null
  wait "$x_display_pid" 2>/dev/null
}
trap end_x_display EXIT

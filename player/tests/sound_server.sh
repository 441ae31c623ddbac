#!/usr/bin/env bash
# The sound server of the player's sound tests: PulseAudio with one null
# sink, "moxplay_test", whose monitor the tests record, and a socket of its
# own in DIR, so that no other server (or test run) is disturbed.
#
#   sound_server.sh start DIR     starts it; waits until it answers
#   sound_server.sh stop DIR      stops it
#
# Clients reach it with PULSE_SERVER=unix:DIR/native.
set -euo pipefail
action=$1
dir=$2
export HOME=$dir XDG_RUNTIME_DIR=$dir/runtime
export PULSE_SERVER=unix:$dir/native

stop() {
  pulseaudio --kill 2>/dev/null || true
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 || return 0
    sleep 0.1
  done
}

case $action in
  start)
    stop
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    rm -f "$dir/native"
    # As root PulseAudio warns that it is meant for a user session; it runs
    # all the same. --disallow-exit and no idle time keep it up between tests.
    pulseaudio -D -n --system=false --exit-idle-time=-1 --disallow-exit --use-pid-file=yes \
      --log-target="file:$dir/server.log" \
      --load="module-null-sink sink_name=moxplay_test" \
      --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1"
    for _ in $(seq 100); do
      pactl info >/dev/null 2>&1 && exit 0
      sleep 0.1
    done
    echo "the sound server did not answer; its log:" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

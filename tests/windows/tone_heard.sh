#!/usr/bin/env bash
# Whether a recording of the sink's monitor (8-bit unsigned mono at 30720
# samples a second) holds the 960 Hz tone of the tests' .mox files:
#   tests/windows/tone_heard.sh RECORDING.raw
# The tone is judged, not its every period: Wine's audio thread falls
# behind on a busy machine and parts of the sound go missing (gaps), which
# says nothing of the program. Heard means: loud (beyond ±8 of the middle),
# at least a quarter of a second of it (240 rising crossings of the middle
# level), and 960 Hz: 32 samples the most common distance from a crossing
# to the one before, and half of them that far at least (each gap breaks
# one or two; a loaded machine gave 69 gaps in 2 s, 75 % at 32). Prints
# what was heard; the status is 1 when the tone is not there.
#   tests/windows/tone_heard.sh RECORDING.raw --ending
# also asks for the ending of ending.mox's sound: its last quarter second
# is 1920 Hz, and a quarter of its 480 rising crossings at least must be
# heard 16 samples apart (a sound cut short at its end loses them all;
# Wine's gaps took up to 142 of them here).
set -euo pipefail
ending=0
[ "${2:-}" = --ending ] && ending=480
od -An -v -tu1 -w1 "$1" | awk -v ending="$ending" '
  { s = $1; i = NR
    if (s >= 136 || s <= 120) { if (!first) first = i; last = i; loud++ }
    if (prev != "" && prev < 128 && s >= 128) { if (at) apart[i - at]++; at = i; rising++ }
    run = s == 128 ? run + 1 : 0
    if (run == 32 && first) gaps++
    prev = s }
  END {
    if (!first) { print "nothing heard"; exit 1 }
    printf "heard %.3f s of sound, %d rising crossings, %d of them 32 samples apart, %d gaps\n",
           (last - first) / 30720, rising, apart[32], gaps
    for (d in apart) if (apart[d] > apart[32]) { print "most crossings " d " samples apart"; exit 1 }
    if (rising < 240 || apart[32] < rising * 0.5) exit 1
    if (ending) {
      printf "the ending: %d of its %d rising crossings heard 16 samples apart\n", apart[16], ending
      if (apart[16] < ending / 4) exit 1
    }
  }'

#!/usr/bin/env bash
# A manual page tells what the program does now: each phrase given is in the
# page as man shows it (one line a paragraph, so that no phrase is cut).
#   check_page_mentions.sh page.1 phrase...
set -euo pipefail
page=$1
shift
text=$(LC_ALL=C.UTF-8 MANWIDTH=2000 man -E UTF-8 -l "$page" 2>/dev/null | sed 's/  */ /g')
missing=0
for phrase in "$@"; do
  grep -qF -- "$phrase" <<<"$text" || { echo "$page does not say: $phrase" >&2; missing=1; }
done
exit $missing

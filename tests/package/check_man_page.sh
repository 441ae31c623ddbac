#!/usr/bin/env bash
# A manual page as man shows it: groff and man say nothing about it (the
# check lintian makes), and the page has its name and synopsis.
#   check_man_page.sh page.1
set -euo pipefail
page=$1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "man warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
  grep -qx "$section" <<<"$text" || { echo "$page has no $section section" >&2; exit 1; }
done
echo "$page: clean"

#!/usr/bin/env bash
# Every relative link of the documentation resolves: each link and picture
# of README.md and of the Markdown pages under docs/ names a file or folder
# that exists and, with a #anchor, a heading of that Markdown file.
#   check_links.sh [source-dir [page.md...]]
# Anchors follow GitHub's rule: the heading's text in lower case, every
# space a '-', punctuation dropped ('-' and '_' kept, letters of any script
# kept; only ASCII letters are lowered), a repeated heading's anchor
# followed by -1, -2, ... Links in code (fenced blocks, `spans`) are not
# links; addresses with a scheme (https:, mailto:) are not checked. Reads
# only; writes nothing.
set -euo pipefail
export LC_ALL=C

root=${1:-"$(dirname "$0")/../.."}
cd "$root"
shift || true
if (($# > 0)); then
  pages=("$@")
else
  pages=(README.md)
  while IFS= read -r page; do pages+=("$page"); done < <(find docs -name '*.md' | sort)
fi

# The anchors of a Markdown file, one a line: its ATX headings (up to three
# blanks before the #s) outside fenced code.
anchors() {
  awk '
    /^ ? ? ?(```|~~~)/ { fence = !fence; next }
    fence { next }
    /^ ? ? ?#+([ \t]|$)/ {
      if (match($0, /^ *#+/) && RLENGTH - index($0, "#") + 1 > 6) next
      sub(/^ *#+[ \t]*/, ""); sub(/[ \t]+#+[ \t]*$/, ""); sub(/[ \t]+$/, "")
      print
    }' "$1" |
  sed -e 's/\[\([^]]*\)\]([^)]*)/\1/g' \
      -e 's/—//g; s/–//g; s/…//g; s/×//g; s/‘//g; s/’//g; s/“//g; s/”//g; s/·//g' \
      -e 's/、//g; s/。//g; s/「//g; s/」//g; s/（//g; s/）//g; s/：//g' |
  tr 'A-Z' 'a-z' |
  tr -d '\041-\054\056\057\072-\100\133-\136\140\173-\176' |
  tr ' \t' '--' |
  awk '{ n = seen[$0]++; if (n) print $0 "-" n; else print }'
}

# The link targets of a Markdown file: "line<TAB>target", outside code.
links() {
  awk '
    /^ ? ? ?(```|~~~)/ { fence = !fence; next }
    fence { next }
    {
      line = $0
      gsub(/``[^`]*``/, "", line)
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) \t]*/)) {
        print NR "\t" substr(line, RSTART + 2, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

broken=0
checked=0
declare -A known                                   # a page's anchors, once
for page in "${pages[@]}"; do
  [[ -f $page ]] || { echo "$page: no such page" >&2; broken=$((broken + 1)); continue; }
  dir=$(dirname "$page")
  while IFS=$'\t' read -r line target; do
    checked=$((checked + 1))
    where="$page:$line: ($target)"
    if [[ -z $target ]]; then
      echo "$where: the link is empty" >&2; broken=$((broken + 1)); continue
    fi
    if [[ $target =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]]; then
      continue                                     # an address, not a file
    fi
    path=${target%%#*}
    anchor=
    [[ $target == *'#'* ]] && anchor=${target#*#}
    if [[ -z $path ]]; then
      file=$page
    elif [[ $path == /* ]]; then
      file=.$path                                  # from the top of the clone
    else
      file=$dir/$path
    fi
    if [[ ! -e $file ]]; then
      echo "$where: $file does not exist" >&2; broken=$((broken + 1)); continue
    fi
    [[ -n $anchor ]] || continue
    if [[ $file != *.md || ! -f $file ]]; then
      echo "$where: an anchor into $file, which is no Markdown page" >&2
      broken=$((broken + 1)); continue
    fi
    [[ -v "known[$file]" ]] || known[$file]=$(anchors "$file")
    if ! grep -qxF -- "$anchor" <<<"${known[$file]}"; then
      echo "$where: $file has no heading whose anchor is #$anchor" >&2
      broken=$((broken + 1))
    fi
  done < <(links "$page")
done

echo "${#pages[@]} pages, $checked links, $broken broken"
((broken == 0))

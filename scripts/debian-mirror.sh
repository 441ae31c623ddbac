#!/usr/bin/env bash
# Prints the Debian mirror that this machine's packages come from, for its
# own release (as named in /etc/os-release):
#   scripts/debian-mirror.sh [apt-etc-folder] [release]
# (defaults /etc/apt and the machine's release). apt itself reads the
# sources, so every form it takes counts: one-line entries in sources.list
# and in sources.list.d/*.list, deb822 stanzas in sources.list.d/*.sources,
# options in brackets, several suites or mirrors in one stanza. The mirror is
# the first one that serves the release's main component over the network
# (a CD or a local folder has no source packages). Where there is none it
# says so in one line on standard error and ends with status 1.
set -euo pipefail
etc=${1:-/etc/apt}
# shellcheck disable=SC1091
release=${2:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
if [ -z "$release" ]; then
  echo "debian-mirror: /etc/os-release names no release (VERSION_CODENAME)" >&2
  exit 1
fi

# Lists and a cache of our own, which --print-uris leaves empty: nothing of
# the machine's apt state is read or written, nothing is fetched.
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/lists/partial" "$state/cache"
uris=$(apt-get -o Dir::Etc="$etc" -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
  --print-uris update 2>"$state/errors") || {
  echo "debian-mirror: apt cannot read the sources in $etc: $(head -n 1 "$state/errors")" >&2
  exit 1
}
mirror=$(sed -n "s#^'\(\(https\?\|ftp\)://[^']*\)/dists/$release/main/binary-[^']*'.*#\1#p" <<<"$uris" | head -n 1)
if [ -z "$mirror" ]; then
  echo "debian-mirror: no Debian mirror of $release main in $etc/sources.list or $etc/sources.list.d/" >&2
  exit 1
fi
echo "$mirror"

#!/usr/bin/env bash
# scripts/debian-mirror.sh on each form of apt sources that Debian writes
# (the one-line sources.list of debootstrap and the installer, the deb822
# debian.sources of the images), on both mixed with others, and on sources
# that hold no Debian mirror: the mirror found, written out by hand, or one
# line that says there is none and status 1.
#   debian_mirror_test.sh
set -uo pipefail
finder=$(cd "$(dirname "$0")/../.." && pwd)/scripts/debian-mirror.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

# A folder of apt sources: each argument "file|content" (content with \n).
sources() {
  local etc=$scratch/$1 entry
  shift
  mkdir -p "$etc/sources.list.d"
  for entry in "$@"; do
    printf '%b\n' "${entry#*|}" >"$etc/${entry%%|*}"
  done
  echo "$etc"
}

# expect NAME ETC MIRROR: the finder prints MIRROR, or (MIRROR empty) says
# in one line that there is none and fails.
expect() {
  local name=$1 etc=$2 mirror=$3 out err status
  out=$("$finder" "$etc" bookworm 2>"$scratch/err")
  status=$?
  err=$(cat "$scratch/err")
  if [ -n "$mirror" ]; then
    if [ "$status" = 0 ] && [ "$out" = "$mirror" ] && [ -z "$err" ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAIL: $name: status $status, printed [$out], said [$err]; expected $mirror"
    fi
  elif [ "$status" = 1 ] && [ -z "$out" ] && [ "$(wc -l <<<"$err")" = 1 ] && [[ $err == debian-mirror:* ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: status $status, printed [$out], said [$err]; expected one line and status 1"
  fi
}

expect one-line "$(sources one-line \
  'sources.list|deb http://ftp.fr.debian.org/debian bookworm main\ndeb http://security.debian.org/debian-security bookworm-security main\ndeb http://ftp.fr.debian.org/debian bookworm-updates main')" \
  http://ftp.fr.debian.org/debian
expect one-line-with-options "$(sources one-line-options \
  'sources.list|# deb http://old.example/debian bookworm main\ndeb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] https://mirror.example.org/debian/ bookworm main contrib non-free-firmware')" \
  https://mirror.example.org/debian
expect deb822 "$(sources deb822 \
  'sources.list.d/debian.sources|Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg')" \
  http://deb.debian.org/debian
expect one-line-in-parts "$(sources parts \
  'sources.list.d/mirror.list|deb http://ftp.jp.debian.org/debian bookworm main')" \
  http://ftp.jp.debian.org/debian
# Others' repositories with releases of their own, a CD, a disabled stanza:
# none of them is the mirror.
expect among-others "$(sources others \
  'sources.list|deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main\ndeb http://ftp.de.debian.org/debian/ bookworm main' \
  'sources.list.d/nodesource.sources|Types: deb\nURIs: https://deb.nodesource.com/node_20.x\nSuites: nodistro\nComponents: main' \
  'sources.list.d/old.sources|Enabled: no\nTypes: deb\nURIs: http://disabled.example/debian\nSuites: bookworm\nComponents: main' \
  'sources.list.d/sdk.list|deb https://packages.example.com/apt cloud-sdk-bookworm main')" \
  http://ftp.de.debian.org/debian
expect no-sources "$(sources empty)" ""
expect cd-only "$(sources cd-only 'sources.list|deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main')" ""
expect other-release "$(sources other-release 'sources.list|deb http://deb.debian.org/debian bullseye main')" ""
expect missing-folder "$scratch/no-such-folder" ""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# What `cmake --install` puts on the desktop for Moxplay: the program, a
# desktop entry that opens .mox files with it, the .mox type and the icon
# at every size. Installs the build into a fresh folder and looks.
#
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /opt/mox >/dev/null
prefix=$root/opt/mox
failed=0
check() { if ! eval "$2"; then echo "FAILED: $1" >&2; failed=1; fi; }

entry=$prefix/share/applications/moxplay.desktop
check "the program" '[ -x "$prefix/lib/moxtools/Moxplay" ] && [ -L "$prefix/bin/Moxplay" ] && [ -x "$prefix/bin/Moxplay" ]'
check "the desktop entry" '[ -f "$entry" ]'
check "Exec names the installed program with %f" 'grep -qx "Exec=\"/opt/mox/lib/moxtools/Moxplay\" %f" "$entry"'
check "the entry takes .mox files" 'grep -qx "MimeType=application/x-mox;" "$entry"'
check "the entry names the icon" 'grep -qx "Icon=moxplay" "$entry"'
if command -v desktop-file-validate >/dev/null; then
  check "the entry is valid" 'desktop-file-validate "$entry"'
fi
mime=$prefix/share/mime/packages/moxtools.xml
check "the .mox type" 'grep -q "<mime-type type=\"application/x-mox\">" "$mime" && grep -q "<glob pattern=\"\*.mox\"/>" "$mime"'
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/moxplay.png
  check "the ${size}px icon" '[ "$(file -b "$icon" | grep -o "[0-9]* x [0-9]*")" = "$size x $size" ]'
done
((failed == 0)) && echo "installed as a user's desktop needs it"
exit "$failed"

# Sourced by each Wine suite: . tests/windows/wine_env.sh WINDOWS-BUILD SUITE
#
# Gives the suite a Wine prefix and a Wine server of its own, in
# WINDOWS-BUILD/wine-prefixes/SUITE/. Wine finds its server by the prefix and by
# TMPDIR (Debian's Wine keeps the server's socket in a folder it makes
# there). The suites end their server with `wineserver -k`, between cases
# and at the end; a program that another suite had running in that same
# server at that moment ends with status 1 and prints nothing at all, on
# either stream. So no two suites share a server. (No lock is held for the
# suite: a descriptor left open for it reaches every Wine program, and
# Wine's Open dialog then came back without the chosen file.)
#
# Also: no Mono or Gecko installers (nothing here needs .NET or a browser)
# and no menu builder, which would put the prefix's programs into the
# desktop's menus in the user's home; the prefix itself is made, with its
# fonts, by wine_prefix.sh.
wine_home=$1/wine-prefixes/$2
mkdir -p "$wine_home/tmp"
export WINEPREFIX=$wine_home/prefix TMPDIR=$wine_home/tmp WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEARCH WINESERVER

# Wine maps a page of its own at a fixed address when a program starts (the
# shared user data, at 0x7ffe0000), and Debian's wine64 comes without the
# preloader that keeps that place free: with the address layout randomised,
# about one start in a few thousand finds it taken, and the program ends at
# once with status 1, before it runs (Wine's only word of it, "failed to map
# the shared user data", is an error line that WINEDEBUG=-all silences).
# So the suites' Wine programs start with the layout fixed (setarch -R), which
# every program they start keeps: the wine, wineboot and winepath found on
# PATH are small scripts that start the real ones so.
wine_bin=$wine_home/bin
mkdir -p "$wine_bin"
for wine_tool in wine wineboot winepath; do
  wine_real=$(PATH=${PATH#"$wine_bin:"} command -v "$wine_tool") || { echo "wine_env: $wine_tool is missing" >&2; exit 1; }
  [ "$wine_real" = "$wine_bin/$wine_tool" ] ||
    printf '#!/bin/sh\nexec setarch "$(uname -m)" -R %s "$@"\n' "$wine_real" >"$wine_bin/$wine_tool"
  chmod +x "$wine_bin/$wine_tool"
done
case ":$PATH:" in *":$wine_bin:"*) ;; *) export PATH=$wine_bin:$PATH ;; esac
"$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh" "$WINEPREFIX" || exit 1

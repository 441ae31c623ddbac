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
"$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh" "$WINEPREFIX" || exit 1

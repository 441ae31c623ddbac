#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in: tests/windows/wine_prefix.sh <folder>
# The dialogs' faces, "MS UI Gothic" and "MS Shell Dlg", are replaced by
# IPAPGothic (fonts-ipafont-gothic), whose metrics are close to the original
# face's: Japanese texts then show, and fit their controls. The job log's
# "MS Gothic" gets IPAGothic, the fixed-pitch face of the same package.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1
fi
for face in "MS UI Gothic" "MS Shell Dlg"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
done
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Gothic" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
wineserver -w

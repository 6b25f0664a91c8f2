#!/usr/bin/env bash
# nemotas-setup.exe under Wine, as a player installs, plays and removes it:
#
#   installer_test.sh SETUP_EXE ZIP
#
# ZIP is the packed game (nemotas-windows.zip), whose files the installer
# must put in place. The Wine prefix is NEMOTAS_WINEPREFIX
# (tools/windows/wine.sh).
# - A silent install (/S), for the user alone, puts the zip's files and an
#   uninstaller in %LOCALAPPDATA%\Programs\nemotas, the three Start-menu
#   entries, and the uninstaller's entry of Apps & features.
# - Each Start-menu entry, started as the shell starts it, plays its set in
#   %APPDATA%\nemotas (its window's title names the set; Q saves there).
# - A second install over the first leaves one of everything.
# - The silent uninstall removes the programs, the entries and the
#   registration, and leaves %APPDATA%\nemotas as it was.
# Without the installer (build.sh builds none without makensis) the test is
# skipped (status 77).
set -uo pipefail
if [ ! -f "$1" ]; then
  echo "installer test skipped: no $1 (tools/windows/build.sh makes it with makensis: apt-get install nsis)"
  exit 77
fi
setup="$(realpath "$1")"
zip="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
wine=(bash "$root/tools/windows/wine.sh")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 2; }
done

xvfb_name=installer
. "$here/wine_display.sh"
. "$root/tests/support/window.sh"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

local_appdata="$(windows_folder LOCALAPPDATA)" && appdata="$(windows_folder APPDATA)" ||
  { echo "$0: no %LOCALAPPDATA% or %APPDATA% in the Wine prefix" >&2; exit 1; }
programs="$local_appdata/Programs/nemotas"
menu="$appdata/Microsoft/Windows/Start Menu/Programs/nemotas"
player="$appdata/nemotas"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\nemotas'
entries="nemotas (set B).lnk|nemotas (set C).lnk|nemotas.lnk|"

# A player who has played before: files of theirs that nothing may touch.
rm -rf "$programs" "$menu" "$player"
"${wine[@]}" reg delete "$key" /f > /dev/null 2>&1
mkdir -p "$player"
printf 'HK' > "$player/ZUBA01.TJN"
printf 'my notes\r\n' > "$player/notes.txt"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
expected="$(cd "$work/zip/nemotas" && LC_ALL=C ls | tr '\n' ' ')uninstall.exe "

installed() {  # $1: which install
  "${wine[@]}" "$setup" /S > "$work/setup.log" 2>&1 || fail "the $1 install ended with status $?: $(cat "$work/setup.log")"
  listing="$(cd "$programs" 2>/dev/null && LC_ALL=C ls | tr '\n' ' ')"
  [ "$listing" = "$expected" ] || fail "after the $1 install $programs holds: $listing"
  for f in $(cd "$work/zip/nemotas" && ls); do
    cmp -s "$work/zip/nemotas/$f" "$programs/$f" || fail "the $1 install's $f is not the zip's"
  done
  [ "$(cd "$menu" 2>/dev/null && LC_ALL=C ls | tr '\n' '|')" = "$entries" ] ||
    fail "after the $1 install the Start menu holds: $(ls "$menu" 2>&1 | tr '\n' '|')"
  registered="$("${wine[@]}" reg query "$key" 2>/dev/null | tr -d '\r')"
  for value in "DisplayName    REG_SZ    nemotas" "DisplayVersion    REG_SZ    [0-9]*\.[0-9]*\.[0-9]*" \
               "UninstallString    REG_SZ    \".*\\\\uninstall.exe\"" "QuietUninstallString    REG_SZ    \".*\\\\uninstall.exe\" /S"; do
    grep -q "^    $value\$" <<< "$registered" || fail "after the $1 install Apps & features has no $value: $registered"
  done
}

installed first
[ -d "$work/zip/nemotas" ] && [ -z "$(find "$local_appdata/Programs" -maxdepth 1 -newer "$work/zip" ! -name Programs ! -name nemotas)" ] ||
  fail "the install made more than its folder in $local_appdata/Programs"

# Each entry as the shell starts it (its program, command line and working
# folder), its set's title, then Q.
for entry in "nemotas.lnk|nemotas|" "nemotas (set B).lnk|nemotas - data set b|_B" "nemotas (set C).lnk|nemotas - data set c|_C"; do
  IFS='|' read -r lnk title suffix <<< "$entry"
  ("${wine[@]}" start /wait /unix "$menu/$lnk" > "$work/start.log" 2>&1) &
  gpid=$!
  deadline=$((SECONDS + 2 * patience))
  window=""
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ]; do
    window="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)"
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "the entry $lnk opened no window titled '$title': $(cat "$work/start.log") $(xdotool search --name '^nemotas' getwindowname %@ 2>/dev/null)"
  else
    q_until_end "$gpid"
  fi
  await_end "$gpid" "$patience"
  gpid=
  [ "$status" = "0" ] || fail "the game of the entry $lnk ended with status $status"
  [ -f "$player/ZUBA$suffix.STG" ] || fail "the entry $lnk did not play in %APPDATA%\\nemotas (no ZUBA$suffix.STG there)"
  [ -f "$player/ZUBA$suffix.SCR" ] || fail "Q in the game of the entry $lnk saved no ZUBA$suffix.SCR"
done
[ "$(cat "$player/ZUBA01.TJN" "$player/notes.txt")" = "$(printf 'HKmy notes\r\n')" ] ||
  fail "playing changed the player's own files"
(cd "$player" && find . -type f -exec sha256sum {} + | sort) > "$work/player-before"

installed second

# The silent uninstall, as Apps & features starts it: it goes on in a copy
# of itself, so the test waits for its work to be done: the folder, the
# Start menu's entries and the entry in Apps & features gone.
uninstall="$("${wine[@]}" reg query "$key" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *QuietUninstallString *REG_SZ *"\(.*\)" \/S$/\1/p')"
"${wine[@]}" "$uninstall" /S > "$work/uninstall.log" 2>&1 || fail "the uninstall ended with status $?: $(cat "$work/uninstall.log")"
uninstalled() {
  [ ! -e "$programs" ] && [ ! -e "$menu" ] && ! "${wine[@]}" reg query "$key" > /dev/null 2>&1
}
wait_until "$patience" uninstalled
[ -e "$programs" ] && fail "after the uninstall $programs still holds: $(ls "$programs" | tr '\n' ' ')"
[ -e "$menu" ] && fail "after the uninstall the Start menu still holds: $(ls "$menu" 2>&1 | tr '\n' '|')"
"${wine[@]}" reg query "$key" > /dev/null 2>&1 && fail "after the uninstall Apps & features still lists nemotas"
(cd "$player" && find . -type f -exec sha256sum {} + | sort) > "$work/player-after"
cmp -s "$work/player-before" "$work/player-after" ||
  fail "the uninstall changed %APPDATA%\\nemotas: $(diff "$work/player-before" "$work/player-after" | head -n 5)"

rm -rf "$player"
if [ "$failed" -ne 0 ]; then
  echo "installer test: failed"
  exit 1
fi
echo "installer test: passed (installed twice, three entries played, uninstalled; the player's $(wc -l < "$work/player-after") files kept)"

#!/usr/bin/env bash
# Measures how much of one core nemotas.exe uses under Wine while it idles at
# its start screen, on a virtual X display of its own, and takes a screenshot
# of the window. Prints figures; decides nothing.
#
#   tools/windows/idle_cpu.sh WINDOWS_BIN DATA_DIR [SECONDS] [SCREENSHOT.png]
#
# WINDOWS_BIN holds nemotas.exe (build-windows/bin), DATA_DIR the game's data
# files (ZUBA.CHR, ZUBA.STG), of which the game plays a temporary copy.
# SECONDS defaults to 30, the screenshot to ./windows_idle.png. The Wine prefix
# is NEMOTAS_WINEPREFIX (tools/windows/wine.sh); its session is ended before
# and after. Counts the game's own process and the wineserver, through which
# Wine passes every message and wait.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 WINDOWS_BIN DATA_DIR [SECONDS] [SCREENSHOT.png]" >&2
  exit 2
fi
bin="$(realpath "$1")"
data="$(realpath "$2")"
seconds="${3:-30}"
shot="$(realpath -m "${4:-windows_idle.png}")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wine=(bash "$root/tools/windows/wine.sh")
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb imagemagick)" >&2; exit 2; }
done

xvfb_name=idle
xvfb_after_cleanup() { "${wine[@]}" --end-session; }
. "$root/tools/measure/xvfb.sh"
"${wine[@]}" --end-session
export DISPLAY=":$n"

mkdir "$work/game"
cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$work/game/"
(cd "$work/game" && exec "${wine[@]}" "$bin/nemotas.exe" > "$work/game.log" 2>&1) &
gpid=$!
disown "$gpid"  # ended by the cleanup, without a word from the shell
sleep 8  # Wine's start, the banner's pause, the start screen
kill -0 "$gpid" 2>/dev/null || { echo "$0: the game ended during start-up:" >&2; cat "$work/game.log" >&2; exit 1; }
server="$(pgrep -n -x wineserver64 || pgrep -n -x wineserver || true)"

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat, counted
# after the command name, which may hold blanks.
cputicks() { if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; else echo 0; fi; }
hz="$(getconf CLK_TCK)"
game_before="$(cputicks "$gpid")"
server_before="$(cputicks "$server")"
sleep "$seconds"
game_after="$(cputicks "$gpid")"
server_after="$(cputicks "$server")"

window="$(xdotool search --name '^nemotas' 2>/dev/null | head -n 1 || true)"
if [ -n "$window" ] && import -window "$window" "$shot" 2>/dev/null; then
  echo "screenshot: $shot"
else
  import -window root "$shot" && echo "screenshot (whole display): $shot"
fi
awk -v g="$((game_after - game_before))" -v s="$((server_after - server_before))" -v hz="$hz" -v t="$seconds" \
  'BEGIN { printf "idle CPU under Wine over %d s: nemotas.exe %.1f %% of one core, wineserver %.1f %%\n",
                  t, 100 * g / hz / t, 100 * s / hz / t }'

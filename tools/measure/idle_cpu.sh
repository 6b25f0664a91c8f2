#!/bin/sh
# Measures how much of one core the desktop game uses while it idles at its
# start screen, on a virtual X display, and takes a screenshot of that screen.
#
#   tools/measure/idle_cpu.sh NEMOTAS DATADIR [SECONDS] [SCREENSHOT.png]
#
# NEMOTAS is the built desktop binary, DATADIR a directory with the game's data
# files (ZUBA.CHR, ZUBA.STG); the game runs in a temporary copy of it, so the
# directory itself is never written. SECONDS defaults to 30, the screenshot to
# ./idle_cpu.png. Builds nothing.
#
# Needs Xvfb (apt-get install xvfb xauth) and, for the screenshot, xwd and
# convert (apt-get install x11-apps imagemagick). Audio goes to SDL's dummy
# driver unless SDL_AUDIODRIVER is set.
set -eu

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
    echo "usage: $0 NEMOTAS DATADIR [SECONDS] [SCREENSHOT.png]" >&2
    exit 2
fi
bin=$(realpath "$1")
data=$(realpath "$2")
seconds=${3:-30}
shot=$(realpath -m "${4:-idle_cpu.png}")
[ -x "$bin" ] || { echo "$0: $bin is not an executable" >&2; exit 2; }
[ -d "$data" ] || { echo "$0: $data is not a directory" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing (apt-get install xvfb xauth)" >&2; exit 2; }

. "$(dirname "$0")/xvfb.sh"

mkdir "$work/data"
cp -R "$data/." "$work/data/"
cd "$work/data"
DISPLAY=":$n" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$bin" >"$work/game.log" 2>&1 &
gpid=$!
sleep 3  # start-up
kill -0 "$gpid" 2>/dev/null || { echo "$0: the game ended during start-up:" >&2; cat "$work/game.log" >&2; exit 1; }

# utime + stime in clock ticks: fields 14 and 15 of /proc/PID/stat, counted
# after the command name, which may hold blanks.
cputicks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
before=$(cputicks "$gpid")
sleep "$seconds"
after=$(cputicks "$gpid")

if command -v xwd >/dev/null && command -v convert >/dev/null; then
    xwd -root -silent -display ":$n" | convert xwd:- "$shot" && echo "screenshot: $shot"
else
    echo "no screenshot: xwd or convert is missing (apt-get install x11-apps imagemagick)" >&2
fi

awk -v t="$((after - before))" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle CPU: %.1f %% of one core over %d s\n", 100 * t / hz / s, s }'

# The window system's close: the game ends as after the Q key.
kill -TERM "$gpid"
i=0
while kill -0 "$gpid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 "$gpid" 2>/dev/null; then
    echo "the game did not end on SIGTERM; killed" >&2
else
    wait "$gpid" || true
fi
gpid=

#!/bin/sh
# Prints the game's performance figures; it decides nothing.
#
#   tools/measure/perf.sh [BUILD_DIR] [IDLE_SECONDS]
#
# BUILD_DIR defaults to build/ (built here when anything is missing), the idle
# measurement to 30 s. The figures:
#   - composing one frame (the frame benchmark, Google Benchmark);
#   - CPU use of the desktop game idling at its start screen (idle_cpu.sh);
#   - start-up: from starting the program to its first presented frame, and
#     to the last frame of the start screen (which includes the one-second
#     pause of the banner);
#   - from a key press (Space, sent with xdotool) to the first presented frame
#     that shows its effect, over 20 presses; the frame period is 16.7 ms;
#   - peak memory (VmHWM) of the desktop game and of the headless runner.
# The desktop game runs under Xvfb with NEMOTAS_MEASURE=1, which makes it
# print the times of key presses and presented frames. Needs xvfb, xauth,
# xdotool (apt-get install xvfb xauth xdotool) and libbenchmark-dev.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
seconds=${2:-30}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xauth xdotool)" >&2; exit 2; }
done
if [ ! -x "$build/nemotas" ] || [ ! -x "$build/bench/nemotas-bench-frame" ] || [ ! -f "$build/data/ZUBA.STG" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$(nproc)" --target nemotas nemotas-headless nemotas_data nemotas-bench-frame >/dev/null
fi

. "$root/tools/measure/xvfb.sh"
now() { date +%s%N; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f ms", ns / 1e6 }'; }

echo "nemotas performance, $(nproc) cores, $(uname -r)"

# Composing one frame.
"$build/bench/nemotas-bench-frame" --benchmark_filter=BM_ComposeFrame --benchmark_min_time=1 \
    > "$work/bench.txt" 2>/dev/null
awk '$1 == "BM_ComposeFrame" { printf "compose one frame: %s %s (CPU %s %s)\n", $2, $3, $4, $5 }' "$work/bench.txt"

# Idle CPU, in a session of its own.
sh "$root/tools/measure/idle_cpu.sh" "$build/nemotas" "$build/data" "$seconds" "$work/idle.png" 2>/dev/null |
    grep '^idle CPU'

# Start-up, key to frame and memory of the desktop game.
export DISPLAY=":$n"
mkdir "$work/data"
cp "$build/data/ZUBA.CHR" "$build/data/ZUBA.STG" "$work/data/"
cd "$work/data"
started=$(now)
NEMOTAS_MEASURE=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$build/nemotas" 2>"$work/measure.log" &
gpid=$!
sleep 4
kill -0 "$gpid" 2>/dev/null || { echo "$0: the game ended during start-up" >&2; cat "$work/measure.log" >&2; exit 1; }
first=$(awk '$2 == "frame" { print $3; exit }' "$work/measure.log")
last=$(awk '$2 == "frame" { t = $3 } END { print t }' "$work/measure.log")
echo "start-up to the first frame: $(ms $((first - started))); to the finished start screen: $(ms $((last - started)))"

# The keyboard goes to the window under the pointer (no window manager here).
xdotool mousemove 960 540
for k in $(seq 20); do
    xdotool key space
    sleep 0.3
done
awk '
    $2 == "key" { key[++keys] = $3 }
    $2 == "frame" { frame[++frames] = $3 }
    END {
        f = 1
        for (k = 1; k <= keys; ++k) {
            while (f <= frames && frame[f] < key[k]) ++f
            if (f > frames) break
            d = (frame[f] - key[k]) / 1e6
            lat[++n] = d
            sum += d
            if (d > worst) worst = d
        }
        if (n == 0) { print "key to frame: no key reached the game"; exit }
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (lat[j] < lat[i]) { t = lat[i]; lat[i] = lat[j]; lat[j] = t }
        printf "key press to the first frame showing it: median %.1f ms, mean %.1f ms, worst %.1f ms over %d keys (frame period 16.7 ms)\n", lat[int((n + 1) / 2)], sum / n, worst, n
    }' "$work/measure.log"
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$gpid/status")
kill -TERM "$gpid"
i=0
while kill -0 "$gpid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
gpid=
echo "peak memory of the desktop game: $((peak / 1024)) MiB (VmHWM)"

# The headless runner, one stage cleared and the scores saved.
echo "RIGHT SPACE q" > "$work/keys.txt"
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$work/time.txt" "$build/nemotas-headless" --keys "$work/keys.txt" >/dev/null 2>&1 || true
    echo "peak memory of the headless runner: $(( $(cat "$work/time.txt") / 1024 )) MiB (maximum resident set)"
fi

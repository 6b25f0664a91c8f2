#!/bin/sh
# Prints the dead-end watch's figures on one core; it decides nothing.
#
#   tools/measure/watch_bench.sh [BUILD_DIR] [CORE] [-- BENCH_OPTIONS...]
#
# BUILD_DIR defaults to build/ (nemotas-watch-bench built there when missing),
# CORE to the last core of the machine: the whole run is pinned to it with
# taskset, as the page's worker runs the watch on one thread. The figures,
# from nemotas-watch-bench (its --help tells the options): 100 random boards
# of the seeds 1 and 4242 (the hint bench's), each played with up to 40
# random moves, the watch after every move within the hint's second: the dead
# ends it proves and how soon (median and worst), how soon it knows a
# position is none, what it leaves undecided, and what a longer search says
# of each proof; then the shipped stages, each walked ten times from its
# start the same way.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
[ $# -gt 0 ] && shift
core=${1:-$(($(nproc) - 1))}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
command -v taskset >/dev/null || { echo "$0: taskset is missing (apt-get install util-linux)" >&2; exit 2; }
if [ ! -x "$build/tools/solver/nemotas-watch-bench" ] || [ ! -f "$build/data/ZUBA.STG" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j4 --target nemotas-watch-bench nemotas_data >/dev/null
fi
echo "nemotas dead-end watch figures, pinned to core $core of $(nproc), $(uname -r)"
exec taskset -c "$core" "$build/tools/solver/nemotas-watch-bench" --stages "$build/data/ZUBA.STG" "$@"

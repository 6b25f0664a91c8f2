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
bench=nemotas-watch-bench
. "$(dirname "$0")/pinned.sh"
echo "nemotas dead-end watch figures, pinned to core $core of $(nproc), $(uname -r)"
exec taskset -c "$core" "$build/tools/solver/$bench" --stages "$build/data/ZUBA.STG" "$@"

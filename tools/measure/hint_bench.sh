#!/bin/sh
# Prints the hint's figures on one core; it decides nothing.
#
#   tools/measure/hint_bench.sh [BUILD_DIR] [CORE] [-- BENCH_OPTIONS...]
#
# BUILD_DIR defaults to build/ (nemotas-hint-bench built there when missing),
# CORE to the last core of the machine: the whole run is pinned to it with
# taskset, so the hint's times are those of one core. The figures, from
# nemotas-hint-bench (its --help tells the options):
#   - every shipped stage from its start and from every tenth position of its
#     fewest clear: the kind of hint within the budget, its time and memory;
#   - 100 random boards of the seeds 1 and 4242 (those of nemotas-solve
#     --random), from the start and from the midpoint of the clear found:
#     the kind, the hints within 1 s and 100 MB, the moves over the fewest.
# The fewest moves of the random positions come from a longer search, kept in
# BUILD_DIR/hint_reference.txt: the first run makes it (up to an hour on one
# core), later runs read it.
set -eu
bench=nemotas-hint-bench
. "$(dirname "$0")/pinned.sh"
echo "nemotas hint figures, pinned to core $core of $(nproc), $(uname -r)"
exec taskset -c "$core" "$build/tools/solver/$bench" --stages "$build/data/ZUBA.STG" \
    --reference "$build/hint_reference.txt" "$@"

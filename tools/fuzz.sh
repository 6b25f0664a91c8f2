#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang's libFuzzer, ASan and UBSan
# (in build-fuzz/) and runs each for a while, all at once, starting from its
# committed corpus; prints the executions and crashes of each target.
#
#   tools/fuzz.sh [--if-available] [SECONDS] [TARGET...]
#
# SECONDS per target (default 300); TARGETs default to all of them
# (item_reader stage_file score_file sprites procedure key_script board_code). New
# inputs collect in build-fuzz/fuzz-work/TARGET/corpus, never in the repo;
# crashing inputs in build-fuzz/fuzz-work/TARGET/ as crash-*, leak-* or
# timeout-*. Replay one with build-fuzz/tests/nemotas-fuzz-TARGET FILE.
# Exit status 1 when any target found a crash. With --if-available it ends
# quietly (status 0) when clang or its libFuzzer is missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

optional=0
if [ "${1:-}" = "--if-available" ]; then optional=1; shift; fi
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(item_reader stage_file score_file sprites procedure key_script board_code)

probe="$(mktemp -d /tmp/nemotas-fuzz-probe-XXXXXX)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
    if [ $optional -eq 1 ]; then
        echo "fuzz: clang++ with libFuzzer is missing; no fuzzing (apt-get install clang libclang-rt-14-dev)"
        exit 0
    fi
    echo "fuzz: clang++ with libFuzzer is missing (apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNEMOTAS_FUZZ=ON -DNEMOTAS_SANITIZE=ON -DNEMOTAS_DESKTOP=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target nemotas_fuzz_targets > "$build/fuzz-build.log" 2>&1 ||
    { cat "$build/fuzz-build.log" >&2; exit 1; }

pids=()
for t in "${targets[@]}"; do
    work="$build/fuzz-work/$t"
    mkdir -p "$work/corpus"
    cp -n "$root/tests/fuzz/corpus/$t/"* "$work/corpus/" 2>/dev/null || true
    rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
    max_len=4096
    [ "$t" = "procedure" ] && max_len=2100  # past the 1,999 keys a replay reads
    (cd "$work" && exec "$build/tests/nemotas-fuzz-$t" -max_total_time="$seconds" -max_len="$max_len" \
        -timeout=20 -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" > "$work/log.txt" 2>&1) &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

failed=0
printf '%-12s %12s %10s %8s\n' target executions exec/s crashes
for t in "${targets[@]}"; do
    work="$build/fuzz-work/$t"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log.txt" | tail -1)
    crashes=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-12s %12s %10s %8s\n' "$t" "${runs:-?}" "${rate:-?}" "$crashes"
    if [ "$crashes" -ne 0 ] || [ -z "$runs" ]; then
        failed=1
        echo "fuzz: $t: see $work/log.txt" >&2
        grep -E 'ERROR|SUMMARY|check failed|runtime error' "$work/log.txt" | head -5 >&2 || true
    fi
done
exit $failed

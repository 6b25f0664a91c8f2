# Sourced by the benches that run on one core (hint_bench.sh, watch_bench.sh)
# with $bench set to the bench program's name: takes [BUILD_DIR] [CORE] [--]
# off the arguments, builds the bench and the data in BUILD_DIR when they are
# missing, and leaves $build, $core and the bench's own options in "$@".
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build}")
[ $# -gt 0 ] && shift
core=${1:-$(($(nproc) - 1))}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
command -v taskset >/dev/null || { echo "$0: taskset is missing (apt-get install util-linux)" >&2; exit 2; }
if [ ! -x "$build/tools/solver/$bench" ] || [ ! -f "$build/data/ZUBA.STG" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j4 --target "$bench" nemotas_data >/dev/null
fi

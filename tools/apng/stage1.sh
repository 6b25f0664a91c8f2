#!/usr/bin/env bash
# Draws docs/stage1.png, the README's animation of stage 1 being cleared: the
# headless runner plays tools/apng/stage1.keys on the shipped stages, writing
# a screen at each key, and nemotas-apng puts the screens together.
#
#   tools/apng/stage1.sh [BUILD [OUT]]    (defaults: build, docs/stage1.png)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$(realpath -m "${2:-$root/docs/stage1.png}")"
keys="$root/tools/apng/stage1.keys"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=OFF > /dev/null
fi
cmake --build "$build" -j"$(nproc)" --target nemotas-headless nemotas-apng nemotas_data > /dev/null
apng="$build/tools/apng/nemotas-apng"

work="$(mktemp -d /tmp/nemotas-stage1-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp "$build/data/ZUBA.CHR" "$build/data/ZUBA.STG" "$work/"
(cd "$work" && "$build/nemotas-headless" --keys "$keys")

# Each screen:FILE token with the milliseconds of its comment.
frames=()
while read -r file ms; do
  frames+=("$work/$file:$ms")
done < <(sed -n 's/.*screen:\([^ ]*\) *# *\([0-9][0-9]*\).*/\1 \2/p' "$keys")
"$apng" "$out" "${frames[@]}"
echo "nemotas: drew $out from ${#frames[@]} screens"

#!/usr/bin/env bash
# Builds the game for a web browser into WEB_BUILD/site, a folder any static
# web server can serve:
#
#   tools/web/build.sh [NATIVE_BUILD [WEB_BUILD]]     (defaults: build, build-web)
#
# The font tables and the data files are made by native tools: the native
# build NATIVE_BUILD is configured when it has no cache yet, and its targets
# nemotas_text_tables and nemotas_data are built. Then Emscripten (Debian's
# emscripten package) builds the game library and the browser host.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
web="$(realpath -m "${2:-$root/build-web}")"
jobs="${JOBS:-$(nproc)}"

command -v emcmake >/dev/null || { echo "$0: emcmake is missing (apt-get install emscripten)" >&2; exit 2; }
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$native" -j"$jobs" --target nemotas_text_tables nemotas_data nemotas_icons nemotas_page_facts nemotas_page_glyphs

if [ ! -f "$web/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DNEMOTAS_WEB=ON \
    -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_TESTS=OFF -DNEMOTAS_NATIVE_BUILD="$native" > /dev/null
fi
cmake --build "$web" -j"$jobs"
echo "nemotas: the page is in $web/site"

#!/usr/bin/env bash
# Builds the game for a web browser into WEB_BUILD/site, a folder any static
# web server can serve:
#
#   tools/web/build.sh [NATIVE_BUILD [WEB_BUILD]]     (defaults: build, build-web)
#
# The font tables and the data files are made by native tools: those of the
# native build NATIVE_BUILD where it has been configured, else of a native
# build of the script's own in WEB_BUILD/native, which builds only the tools
# (no desktop window, no tests), so that it needs neither SDL2 nor GoogleTest.
# Their targets nemotas_text_tables, nemotas_data, nemotas_icons and
# nemotas_page_facts are built. Then Emscripten (Debian's emscripten package)
# builds the game library and the browser host.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
web="$(realpath -m "${2:-$root/build-web}")"
jobs="${JOBS:-$(nproc)}"

command -v emcmake >/dev/null || { echo "$0: emcmake is missing (apt-get install emscripten)" >&2; exit 2; }
if [ ! -f "$native/CMakeCache.txt" ]; then
  native="$web/native"
  if [ ! -f "$native/CMakeCache.txt" ]; then
    # The packages only the window and the tests use are not looked for: the
    # configure fails if anything of the tools' build asks for them.
    cmake -S "$root" -B "$native" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_TESTS=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > /dev/null
  fi
fi
cmake --build "$native" -j"$jobs" --target nemotas_text_tables nemotas_data nemotas_icons nemotas_page_facts nemotas_page_glyphs

if [ ! -f "$web/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DNEMOTAS_WEB=ON \
    -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_TESTS=OFF -DNEMOTAS_NATIVE_BUILD="$native" > /dev/null
elif [ "$(sed -n 's/^NEMOTAS_NATIVE_BUILD:[A-Z]*=//p' "$web/CMakeCache.txt")" != "$native" ]; then
  # Another native build than the one the web build took its tools' outputs from.
  cmake -S "$root" -B "$web" -DNEMOTAS_NATIVE_BUILD="$native" > /dev/null
fi
cmake --build "$web" -j"$jobs"
echo "nemotas: the page is in $web/site"

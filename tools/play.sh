#!/usr/bin/env bash
# Installs what building and playing needs when it is missing, builds the game
# (and what the README's install and solver commands use) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  # A player's build: no tests (their packages are the test command's).
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=OFF > /dev/null
fi
cmake --build "$root/build" -j"$(nproc)" --target nemotas_installable
exec bash "$root/tools/launch.sh" "$@"

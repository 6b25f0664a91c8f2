#!/usr/bin/env bash
# Installs what is missing, builds nemotas and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$root/build" -j"$(nproc)" --target nemotas nemotas_data
exec bash "$root/tools/launch.sh" "$@"

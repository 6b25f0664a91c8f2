#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$root/build" -j"$(nproc)"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (without the desktop host: its tests run in the normal build).
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_SANITIZE=ON \
  -DNEMOTAS_DESKTOP=OFF > /dev/null
cmake --build "$root/build-asan" -j"$(nproc)"
(cd "$root/build-asan" && ctest --output-on-failure -j"$(nproc)")

# A short fuzzing run of every fuzz target, when clang's libFuzzer is there.
bash "$root/tools/fuzz.sh" --if-available 20

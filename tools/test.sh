#!/usr/bin/env bash
# Installs what is missing (the test extras too), builds everything with
# warnings as errors and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh" --test
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=ON \
  -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build" -j"$(nproc)"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (without the desktop host: its tests run in the normal build).
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_SANITIZE=ON \
  -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build-asan" -j"$(nproc)"
(cd "$root/build-asan" && ctest --output-on-failure -j"$(nproc)")

# The solver's threads under ThreadSanitizer: its tests that search on
# several threads, with the table growing under them.
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TSAN=ON \
  -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build-tsan" -j"$(nproc)" --target nemotas_stage_tests
echo "ThreadSanitizer: the solver on several threads"
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/nemotas_stage_tests" \
  --gtest_brief=1 --gtest_filter='Solver*:Stages/ShippedStageSearched.*:Hint.TwoAtOnce*:Hint.Cancel*'

# The game, the runner and the unit tests built with clang, as cheaply as it
# goes (Debug), and the unit tests run there.
cmake -S "$root" -B "$root/build-clang" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build-clang" -j"$(nproc)" --target nemotas nemotas-headless nemotas_unit_tests
echo "clang build: the unit tests"
"$root/build-clang/tests/nemotas_unit_tests" --gtest_brief=1

# A short fuzzing run of every fuzz target, when clang's libFuzzer is there.
bash "$root/tools/fuzz.sh" --if-available 20

#!/usr/bin/env bash
# Installs what is missing (the test extras too), builds everything with
# warnings as errors and runs every test: the steps below, in this order,
# are the README's Test section.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
step() { echo "== nemotas test: $*"; }

step "installing what is missing"
bash "$root/tools/install-deps.sh" --test

# 1. The normal build, GCC's RelWithDebInfo, every target, and every test of
#    CTest: unit, scenario, golden corpus, data, install and package, fuzz
#    corpora, and where their tools are there the browser and Windows builds.
step "GCC RelWithDebInfo: every target and every test"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=ON \
  -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

# 2. The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
#    (without the desktop host: its tests run in the normal build).
step "GCC with AddressSanitizer and UndefinedBehaviorSanitizer: every test again"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_SANITIZE=ON \
  -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs")

# 3. The solver's threads under ThreadSanitizer: its tests that search on
#    several threads, with the table growing under them.
step "GCC with ThreadSanitizer: the solver on several threads"
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TSAN=ON \
  -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_WERROR=ON > /dev/null
cmake --build "$root/build-tsan" -j"$jobs" --target nemotas_stage_tests
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/nemotas_stage_tests" \
  --gtest_brief=1 --gtest_filter='Solver*:Stages/ShippedStageSearched.*:Hint.TwoAtOnce*:Hint.Cancel*'

# 4. The other build types and the other compiler, every target, warnings as
#    errors: Release with each compiler, Debug with GCC, MinSizeRel with clang
#    (with the normal build, every type and both compilers). Each runs the
#    model's tests as it builds them; clang's Release the unit tests too.
for variant in "g++ Release" "clang++ Release" "g++ Debug" "clang++ MinSizeRel"; do
  read -r compiler type <<< "$variant"
  name="${compiler%++}"
  [ "$name" = "g" ] && name=gcc
  dir="$root/build-$name-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
  step "$compiler $type: every target and the model's tests"
  cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" -DNEMOTAS_TESTS=ON \
    -DNEMOTAS_WERROR=ON > /dev/null
  cmake --build "$dir" -j"$jobs"
  "$dir/tests/nemotas_rules_tests" --gtest_brief=1
  if [ "$variant" = "clang++ Release" ]; then
    step "clang++ Release: the unit tests"
    "$dir/tests/nemotas_unit_tests" --gtest_brief=1
  fi
done

# 5. A short fuzzing run of every fuzz target, when clang's libFuzzer is there.
step "fuzzing every target for 20 seconds"
bash "$root/tools/fuzz.sh" --if-available 20

#!/usr/bin/env bash
# Installs what is missing (the test extras too), builds everything with
# warnings as errors and runs every test: the steps below, in this order,
# are the README's Test section. Each step says what it runs and what it
# leaves out and why; the last line is the verdict, with what no step ran.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
steps=5
number=0
title="installing what is missing"
left_out=()   # what no step runs, with why

# The verdict, however the run ends.
verdict() {
  local status=$? gone=""
  if [ ${#left_out[@]} -gt 0 ]; then
    gone="$(printf '%s; ' "${left_out[@]}")"
    gone="${gone%; }"
  fi
  if [ $status -eq 0 ]; then
    echo "nemotas test: all $steps steps passed; left out: ${gone:-nothing}"
  elif [ $number -eq 0 ]; then
    echo "nemotas test: FAILED while $title (status $status)"
  else
    echo "nemotas test: FAILED in step $number of $steps, $title (status $status); left out before it: ${gone:-nothing}"
  fi
}
trap verdict EXIT

step() {
  number=$((number + 1))
  title="$1"
  echo "== nemotas test: step $number of $steps: $title"
}
# What the step runs, and what it leaves out: what no other step runs is
# kept for the verdict.
runs() { echo "   runs: $*"; }
leaves_out() {
  echo "   leaves out: $*"
  left_out+=("$*")
}
leaves_to_others() { echo "   leaves out, for another step to run: $*"; }

# Configures a build quietly (its messages in DIR/configure.log, shown in
# full when it fails); the tests it leaves out and why, from the "... off: ..."
# lines of tests/*.cmake, are in $off, one a line ("Browser tests: why").
configure() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  if ! cmake -S "$root" -B "$dir" "$@" > "$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    return 1
  fi
  off="$(sed -n 's/^-- \(.*\) off: \(.*\)$/\1: \2/p' "$dir/configure.log")"
}
# Runs the CTest suite of a build, after saying what it holds and what it
# leaves out: with "elsewhere", tests that another step runs.
ctest_suite() {
  local dir="$1" say=leaves_out line
  [ "${2:-}" = elsewhere ] && say=leaves_to_others
  runs "every CTest test of ${dir#"$root"/}/ ($(cd "$dir" && ctest -N | sed -n 's/^Total Tests: //p') tests)"
  if [ -z "$off" ]; then
    echo "   leaves out: nothing"
  else
    while IFS= read -r line; do "$say" "$line"; done <<< "$off"
  fi
  local log="$dir/ctest.log" skipped
  (cd "$dir" && ctest --output-on-failure -j"$jobs") | tee "$log"
  # A test that finds at run time that it cannot run skips itself.
  skipped="$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")"
  for line in $skipped; do "$say" "$line: skipped itself (ctest -V -R '^$line\$' in ${dir#"$root"/}/ says why)"; done
}

# (When the browser tests' npm packages cannot be had, it says why, and step
# 1's configure leaves the browser tests out.)
echo "== nemotas test: $title"
bash "$root/tools/install-deps.sh" --test

# 1. The normal build, GCC's RelWithDebInfo, every target, and every test of
#    CTest: unit, scenario, golden corpus, data, install and package, fuzz
#    corpora, and where their tools are there the browser and Windows builds
#    and the windows on a virtual display.
step "GCC RelWithDebInfo: every target and every test"
configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=ON -DNEMOTAS_WERROR=ON
cmake --build "$root/build" -j"$jobs"
ctest_suite "$root/build"

# 2. The suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#    without the desktop host: the tests of code that runs outside this
#    build (the browser's, Wine's, the SDL2 window's, the package's) are
#    step 1's, as its configure says.
step "GCC with AddressSanitizer and UndefinedBehaviorSanitizer: the suite again"
configure "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_SANITIZE=ON \
  -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_WERROR=ON
cmake --build "$root/build-asan" -j"$jobs"
ctest_suite "$root/build-asan" elsewhere

# 3. The solver's threads under ThreadSanitizer: its tests that search on
#    several threads, with the table growing under them.
step "GCC with ThreadSanitizer: the solver on several threads"
tsan_filter='Solver*:Stages/ShippedStageSearched.*:Hint.TwoAtOnce*:Hint.Cancel*'
configure "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TSAN=ON \
  -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_WERROR=ON
cmake --build "$root/build-tsan" -j"$jobs" --target nemotas_stage_tests
runs "nemotas_stage_tests $tsan_filter"
leaves_to_others "every other test (steps 1 and 2 run them)"
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/nemotas_stage_tests" --gtest_brief=1 --gtest_filter="$tsan_filter"

# 4. The other build types and the other compiler, every target, warnings as
#    errors: Release with each compiler, Debug with GCC, MinSizeRel with clang
#    (with the normal build, every type and both compilers). Each runs the
#    model's tests as it builds them; clang's Release the unit tests too.
step "the other build types and compilers: every target and the model's tests"
for variant in "g++ Release" "clang++ Release" "g++ Debug" "clang++ MinSizeRel"; do
  read -r compiler type <<< "$variant"
  name="${compiler%++}"
  [ "$name" = "g" ] && name=gcc
  dir="$root/build-$name-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
  echo "== nemotas test: step $number: $compiler $type"
  configure "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" -DNEMOTAS_TESTS=ON \
    -DNEMOTAS_WERROR=ON
  cmake --build "$dir" -j"$jobs"
  if [ "$variant" = "clang++ Release" ]; then
    runs "nemotas_rules_tests and nemotas_unit_tests"
  else
    runs "nemotas_rules_tests"
  fi
  leaves_to_others "the other tests, built but not run here (step 1 runs them)"
  "$dir/tests/nemotas_rules_tests" --gtest_brief=1
  if [ "$variant" = "clang++ Release" ]; then
    "$dir/tests/nemotas_unit_tests" --gtest_brief=1
  fi
done

# 5. A short fuzzing run of every fuzz target, when clang's libFuzzer is there.
step "fuzzing every target for 20 seconds"
runs "each fuzz target of tests/fuzz/ for 20 seconds (tools/fuzz.sh)"
fuzz_log="$(mktemp /tmp/nemotas-test-fuzz-XXXXXX.log)"
bash "$root/tools/fuzz.sh" --if-available 20 | tee "$fuzz_log"
if grep -q '^fuzz: .*no fuzzing' "$fuzz_log"; then leaves_out "fuzzing ($(sed -n 's/^fuzz: //p' "$fuzz_log"))"; fi
rm -f "$fuzz_log"

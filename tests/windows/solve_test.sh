#!/usr/bin/env bash
# nemotas-solve.exe under Wine finds the same solutions as the native solver:
#
#   solve_test.sh WINE_SOLVE NATIVE_SOLVE STAGE_FILE
#
# Every line but the search's time and counts must be the same, stage by stage.
set -uo pipefail
failed=0
for stage in 1 4 7; do
  windows="$("$1" "$3" "$stage" 2>&1 | tr -d '\r' | grep -v '^  searched:')"
  native="$("$2" "$3" "$stage" 2>&1 | grep -v '^  searched:')"
  if [ -z "$native" ] || [ "$windows" != "$native" ]; then
    echo "FAILED stage $stage:"
    diff <(echo "$native") <(echo "$windows") | head -n 10
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "solver: the same solutions"
exit "$failed"

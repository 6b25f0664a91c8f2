#!/usr/bin/env bash
# The layers hold each other apart: a source compiled with the include
# directories of a layer's library finds the headers of that layer and of the
# layers below it, and no other.
#   check.sh CXX LAYER=DIR:DIR:... ...
set -uo pipefail
cxx="$1"
shift
declare -A dirs
for arg in "$@"; do dirs["${arg%%=*}"]="${arg#*=}"; done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0
# layer, header, whether it may be included
cases="
rules rules/puzzle.h yes
rules platform/platform.h no
rules screen/screen.h no
platform platform/platform.h yes
platform rules/puzzle.h no
platform files/files.h no
screen screen/screen.h yes
screen rules/puzzle.h yes
screen files/files.h no
screen flow/flow.h no
files files/files.h yes
files screen/screen.h yes
files flow/flow.h no
flow flow/flow.h yes
"
while read -r layer header allowed; do
  [ -n "$layer" ] || continue
  flags=()
  IFS=: read -r -a list <<< "${dirs[$layer]}"
  for d in "${list[@]}"; do flags+=("-I$d"); done
  printf '#include "%s"\n' "$header" > "$scratch/probe.cpp"
  if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$scratch/probe.cpp" > "$scratch/out" 2>&1; then found=yes; else found=no; fi
  if [ "$found" = "$allowed" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $layer including $header: expected '$allowed', compiled '$found'"
    head -n 5 "$scratch/out"
  fi
done <<< "$cases"
echo "layering: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# The layers hold each other apart, in two ways:
#  1. a source compiled with the include directories of a layer's library
#     finds the headers of that layer and of the layers below it, and no
#     other;
#  2. no source includes a header of a layer it may not see by a way round
#     the include directories: a quoted include is searched first beside the
#     including file, so "../screen/screen.h" from rules/ would compile.
#     Every quoted include names its header from the source root
#     ("screen/screen.h"), never with "..", and only headers of the layers
#     its folder may see.
#   check.sh CXX SOURCE_DIR LAYER=DIR:DIR:... ...
set -uo pipefail
cxx="$1"
source_dir="$2"
shift 2
declare -A dirs
for arg in "$@"; do dirs["${arg%%=*}"]="${arg#*=}"; done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

# ---- 1. what each library's include directories find ----
# layer, header, whether it may be included
cases="
rules rules/puzzle.h yes
rules platform/platform.h no
rules screen/screen.h no
rules files/formats/stage_format.h no
platform platform/platform.h yes
platform rules/puzzle.h no
platform files/files.h no
platform files/formats/data_set.h no
hosts platform/host.h yes
hosts rules/puzzle.h no
hosts screen/screen.h no
hosts files/formats/data_set.h no
hosts flow/flow.h no
formats files/formats/score_format.h yes
formats files/formats/board_picture.h yes
formats rules/tables.h yes
formats files/files.h no
formats screen/screen.h no
formats platform/platform.h no
screen screen/screen.h yes
screen rules/puzzle.h yes
screen files/formats/score_format.h no
screen files/files.h no
screen flow/flow.h no
files files/files.h yes
files screen/screen.h yes
files flow/flow.h no
flow flow/flow.h yes
solver solver/solver.h yes
solver files/formats/board_picture.h yes
solver rules/puzzle.h yes
solver tools/stages/stage_source.h no
solver files/files.h no
solver screen/screen.h no
solver platform/platform.h no
solver flow/flow.h no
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

# ---- 2. what every source includes ----
# A folder (the first that a source's path starts with), then the headers its
# sources may include: a path starting with one of them, and none marked '!'.
seen="
rules/ : rules/
platform/system/ : platform/system/
platform/hosts/ : platform/ !platform/internal.h
platform/ : platform/ !platform/hosts/
files/formats/ : files/formats/ rules/ !rules/game_state.h
screen/ : screen/ rules/ platform/ !platform/hosts/
files/ : files/ screen/ rules/ platform/ !platform/hosts/
flow/solving/ : flow/ solver/ platform/ !platform/hosts/ !solver/internal.h
flow/ : flow/ files/ screen/ rules/ platform/ solver/position.h solver/hint_codec.h solver/hint.h !platform/hosts/
solver/ : solver/ files/formats/ rules/ !rules/game_state.h
tools/solver/ : tools/solver/ solver/ tools/stages/ files/formats/ rules/ platform/ !platform/hosts/ !solver/internal.h
tools/stages/stage_source : tools/stages/ files/formats/ rules/ !rules/game_state.h
"
allowed_for() {  # the allowed list of a source path, or nothing
  local path="$1" folder list
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    folder="${line%% : *}"
    list="${line#* : }"
    if [[ "$path" == "$folder"* ]]; then
      echo "$list"
      return
    fi
  done <<< "$seen"
}
scanned=0
while IFS= read -r file; do
  path="${file#"$source_dir"/}"
  list="$(allowed_for "$path")"
  [ -n "$list" ] || continue
  scanned=$((scanned + 1))
  while IFS=: read -r line include; do
    header="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<< "$include")"
    why=""
    if [[ "$header" == *..* || "$header" == ./* ]]; then
      why="a relative path"
    else
      ok=no
      for p in $list; do
        if [[ "$p" == !* ]]; then
          if [[ "$header" == "${p#!}"* ]]; then ok=no; why="a header of a layer above it"; break; fi
        elif [[ "$header" == "$p"* ]]; then
          ok=yes
        fi
      done
      if [ "$ok" = no ] && [ -z "$why" ]; then why="a header its folder may not see"; fi
    fi
    if [ -n "$why" ]; then
      failed=$((failed + 1))
      echo "FAILED: $path:$line: #include \"$header\": $why"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find "$source_dir/rules" "$source_dir/platform" "$source_dir/screen" "$source_dir/files" \
              "$source_dir/flow" "$source_dir/solver" "$source_dir/tools/solver" "$source_dir/tools/stages" \
              -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "$scanned" -lt 20 ]; then
  failed=$((failed + 1))
  echo "FAILED: only $scanned sources scanned under $source_dir"
fi
passed=$((passed + 1))
echo "layering: $passed passed, $failed failed ($scanned sources scanned)"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Proves the fewest moves of every shipped stage with nemotas-solve and prints
# the figures: per set a table of name, fewest moves, states searched, colours
# that wait and the seconds the proof took on one thread and on several.
#
#   tools/stages/prove-sets.sh [--build DIR] [--threads N] [--one-thread-up-to MOVES] [SET...]
#
# SET is standard, b or c (default: all three). --threads N is the several
# (default: the cores this process may use); pin the run with taskset to
# keep it off cores others need. The proof on one thread is skipped, shown
# as "-", for stages of more than MOVES recorded moves (default: none is
# skipped). Exit status 1 when a proved count differs from the count the
# source records, or a proof gives up.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build"
threads="$(nproc)"
oneThreadUpTo=100000
sets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --one-thread-up-to) oneThreadUpTo="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    standard|b|c) sets+=("$1"); shift ;;
    *) echo "prove-sets.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
done
[ ${#sets[@]} -gt 0 ] || sets=(standard b c)
solve="$build/tools/solver/nemotas-solve"
[ -x "$solve" ] || { echo "prove-sets.sh: no $solve (build first)" >&2; exit 2; }

# One proof: "MOVES EXPANDED SECONDS WAITING" (WAITING as 1,2,3 or none),
# or "gave-up" when the solver did not prove the stage.
prove() {
  local file="$1" stage="$2" n="$3" out
  if ! out="$("$solve" "$file" "$stage" --threads "$n" --check-interlock)"; then
    echo gave-up
    return
  fi
  local moves expanded seconds waiting
  moves="$(sed -n 's/.*solvable in \([0-9]*\) move.*/\1/p' <<< "$out")"
  expanded="$(sed -n 's/.*searched: \([0-9]*\) states expanded.*/\1/p' <<< "$out")"
  seconds="$(sed -n 's/.* stored, \([0-9.]*\) s .*/\1/p' <<< "$out")"
  waiting="$(sed -n 's/.*interlocked colours: //p' <<< "$out" | tr ' ' ',')"
  echo "$moves $expanded $seconds $waiting"
}

status=0
for set in "${sets[@]}"; do
  case "$set" in
    standard) source="$root/data/stages.txt"; file="$build/data/ZUBA.STG"; title="standard set" ;;
    b) source="$root/data/stages_b.txt"; file="$build/data/ZUBA_B.STG"; title="set B" ;;
    c) source="$root/data/stages_c.txt"; file="$build/data/ZUBA_C.STG"; title="set C" ;;
  esac
  echo
  echo "$title ($(basename "$file"))"
  echo
  echo "| stage | name | fewest moves | states searched | colours that wait | s, 1 thread | s, $threads threads |"
  echo "|---|---|---|---|---|---|---|"
  mapfile -t names < <(sed -n 's/^stage [0-9]*: //p' "$source")
  mapfile -t recorded < <(sed -n 's/^moves //p' "$source")
  for stage in $(seq 1 10); do
    name="${names[$((stage - 1))]}"
    want="${recorded[$((stage - 1))]}"
    one="-"
    if [ "$want" -le "$oneThreadUpTo" ]; then
      read -r moves1 expanded1 seconds1 _ <<< "$(prove "$file" "$stage" 1)"
      if [ "$moves1" != "$want" ]; then
        echo "stage $stage \"$name\": one thread: $moves1, the source records $want" >&2
        status=1
      fi
      one="$seconds1"
    fi
    read -r moves expanded seconds waiting <<< "$(prove "$file" "$stage" "$threads")"
    if [ "$moves" != "$want" ]; then
      echo "stage $stage \"$name\": $threads threads: $moves, the source records $want" >&2
      status=1
    fi
    # The states of the one-thread search where it ran: the same every run.
    [ "$one" = "-" ] || expanded="$expanded1"
    echo "| $stage | $name | $moves | $expanded | $waiting | $one | $seconds |"
  done
done
exit $status

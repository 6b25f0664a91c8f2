#!/usr/bin/env bash
# The golden corpus: every case of cases/ is played with nemotas-headless and
# everything the run writes (the outputs of its key script, the final screen,
# text, colours, state and tones, its exit status, standard error and every
# data file it leaves) must equal expected/CASE byte for byte.
#
#   check.sh HEADLESS DATA_DIR            compare every case
#   check.sh HEADLESS DATA_DIR --record   write expected/ anew (from a known-good build)
#
# A case is a folder: keys (the key script; its outputs go to o/), and
# optionally clock (the --clock value), args (more runner arguments) and
# setup/ (files put in the game's directory before the run, over the shipped
# ZUBA.CHR and ZUBA.STG).
set -uo pipefail
headless="$1"
data="$2"
record="${3:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
passed=0
for case_dir in "$here"/cases/*/; do
  name="$(basename "$case_dir")"
  run="$scratch/$name"
  mkdir -p "$run/game/o"
  cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$run/game/"
  if [ -d "$case_dir/setup" ]; then cp -R "$case_dir/setup/." "$run/game/"; fi
  (cd "$run/game" && find . -type f ! -path './o/*' | sort) > "$run/inputs"
  clock="2000-01-01T00:00:00"
  [ -f "$case_dir/clock" ] && clock="$(cat "$case_dir/clock")"
  args=()
  [ -f "$case_dir/args" ] && read -r -a args < "$case_dir/args"
  (cd "$run/game" && "$headless" --keys "$case_dir/keys" --clock "$clock" \
     --screen o/final.png --text o/final.text --text-colours o/final.colours \
     --state o/final.state --tones o/final.tones "${args[@]}" > /dev/null 2> o/stderr.raw
   echo $? > o/status)
  # Standard error names the folder the run played in as GAME (also as
  # Wine names it to a Windows program: Z: and back slashes).
  wine_game="Z:$(printf '%s' "$run/game" | sed 's|/|\\\\|g')"
  sed -e "s|$run/game|GAME|g" -e "s|$wine_game|GAME|g" "$run/game/o/stderr.raw" > "$run/game/o/stderr"
  rm "$run/game/o/stderr.raw"
  # The data files the run wrote or changed.
  (cd "$run/game" && find . -type f ! -path './o/*' | sort) | while read -r f; do
    if ! grep -qxF "$f" "$run/inputs" || ! cmp -s "$run/game/$f" "$case_dir/setup/$f" 2>/dev/null; then
      case "$f" in
        ./ZUBA.CHR|./ZUBA.STG) [ -f "$case_dir/setup/$f" ] || continue ;;
        ./ZUBA*.LCK) continue ;;  # the data set's lock, empty, left in place
      esac
      mkdir -p "$run/game/o/files"
      cp "$run/game/$f" "$run/game/o/files/"
    fi
  done
  expected="$here/expected/$name"
  if [ "$record" = "--record" ]; then
    rm -rf "$expected"
    mkdir -p "$(dirname "$expected")"
    cp -R "$run/game/o" "$expected"
    echo "recorded $name"
  elif diff -r "$expected" "$run/game/o" > "$run/diff" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name:"
    head -n 20 "$run/diff"
  fi
done
[ "$record" = "--record" ] && exit 0
echo "golden corpus: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

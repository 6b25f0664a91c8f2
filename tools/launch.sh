#!/usr/bin/env bash
# Starts nemotas in the player's data directory, where it keeps its scores and
# procedure files, copying the shipped stage and sprite files there when they
# are missing (never over the player's own). A data set chosen on the command
# line (`nemotas-launch b`) gets the shipped stages as its stage file
# (ZUBA_B.STG) in the same way.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The game and its data: beside a build tree, or under an installed prefix.
game="${NEMOTAS_BIN:-}"
data="${NEMOTAS_SHIPPED_DATA:-}"
for candidate in "$here/../build" "$here/../bin" "$here"; do
  if [ -z "$game" ] && [ -x "$candidate/nemotas" ]; then game="$candidate/nemotas"; fi
done
for candidate in "$here/../build/data" "$here/../share/nemotas" "$here/data"; do
  if [ -z "$data" ] && [ -f "$candidate/ZUBA.STG" ]; then data="$candidate"; fi
done
if [ -z "$game" ] || [ -z "$data" ]; then
  echo "nemotas: cannot find the game or its data next to $here" >&2
  exit 1
fi

# The data set the game will select: the first character of its words (the
# arguments that are no options; all of them after "--"), after the blanks,
# made a capital; only a letter or a digit names one.
words=()
options=1
for a in "$@"; do
  if [ $options -eq 1 ] && [ "$a" = "--" ]; then options=0; continue; fi
  if [ $options -eq 1 ] && [ "${a#--}" != "$a" ]; then continue; fi
  words+=("$a")
done
line="${words[*]:-}"
line="${line#"${line%%[! ]*}"}"
set_char="${line:0:1}"
set_char="${set_char^^}"
suffix=""
case "$set_char" in
  [ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789]) suffix="_$set_char" ;;
esac

# Copies SOURCE to TARGET when TARGET is missing, whole or not at all.
copy_if_missing() {
  [ -e "$2" ] && return 0
  local tmp
  tmp="$(mktemp "$2.XXXXXX")"
  if cp "$1" "$tmp" && mv -n "$tmp" "$2"; then rm -f "$tmp"; return 0; fi
  rm -f "$tmp"
  return 1
}

dir="${XDG_DATA_HOME:-$HOME/.local/share}/nemotas"
mkdir -p "$dir"
copy_if_missing "$data/ZUBA.CHR" "$dir/ZUBA.CHR"
# Every data set starts on the shipped stages; its scores and replays are its own.
copy_if_missing "$data/ZUBA.STG" "$dir/ZUBA$suffix.STG"
cd "$dir"
exec "$game" "$@"

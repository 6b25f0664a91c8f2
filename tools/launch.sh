#!/usr/bin/env bash
# Starts nemotas in the player's data directory, where it keeps its scores and
# procedure files. Every shipped file (ZUBA.CHR and each ZUBA*.STG, the stage
# file of a data set) that the data directory lacks is copied there first;
# a file that is there is the player's own and never written over. A data set
# chosen on the command line (`nemotas-launch b`) that ships no stage file of
# its own gets the standard stages (ZUBA.STG) as its ZUBA_B.STG in the same
# way.
#
# The shipped files are those of a build tree (build/data beside tools/), or
# of an installed prefix (share/games/nemotas beside bin/ or games/), or
# NEMOTAS_SHIPPED_DATA; the game is found the same way, or NEMOTAS_BIN.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
game="${NEMOTAS_BIN:-}"
shipped="${NEMOTAS_SHIPPED_DATA:-}"
for candidate in "$here/../build" "$here/../bin" "$here"; do
  if [ -z "$game" ] && [ -x "$candidate/nemotas" ]; then game="$candidate/nemotas"; fi
done
for candidate in "$here/../build/data" "$here/../share/games/nemotas" "$here/data"; do
  if [ -z "$shipped" ] && [ -f "$candidate/ZUBA.STG" ]; then shipped="$candidate"; fi
done
if [ -z "$game" ] || [ -z "$shipped" ]; then
  echo "nemotas: cannot find the game or its data next to $here" >&2
  exit 1
fi

# --help and --version touch nothing: the launcher's lines, then the game's.
for a in "$@"; do
  [ "$a" = "--" ] && break
  if [ "$a" = "--help" ] || [ "$a" = "--version" ]; then
    if [ "$a" = "--help" ]; then
      echo "usage: nemotas-launch [nemotas options] [--] [WORD...]"
      echo "Starts nemotas in ${XDG_DATA_HOME:-$HOME/.local/share}/nemotas, copying there the shipped"
      echo "files it lacks (never over the player's own). The game's own usage:"
      echo
    else
      echo "nemotas-launch: the launcher of the game below"
    fi
    exec "$game" "$a"
  fi
done

dir="${XDG_DATA_HOME:-$HOME/.local/share}/nemotas"
mkdir -p "$dir"
# An install replaces the shipped files: the player's may never be among them.
if [ "$dir" -ef "$shipped" ]; then
  echo "nemotas: the data directory $dir is the folder of the shipped data; set XDG_DATA_HOME to another place" >&2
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

# Copies SOURCE to TARGET when TARGET is missing, whole or not at all, with
# the permissions of a file the game writes (mktemp makes it the owner's only).
copy_if_missing() {
  [ -e "$2" ] && return 0
  local tmp
  tmp="$(mktemp "$2.XXXXXX")"
  if cp "$1" "$tmp" && chmod '=rw' "$tmp" && mv -n "$tmp" "$2"; then rm -f "$tmp"; return 0; fi
  rm -f "$tmp"
  return 1
}

for file in "$shipped"/ZUBA.CHR "$shipped"/ZUBA*.STG; do
  if [ -f "$file" ]; then copy_if_missing "$file" "$dir/${file##*/}"; fi
done
# A data set without stages of its own starts on the standard ones; its
# scores and replays are its own.
copy_if_missing "$shipped/ZUBA.STG" "$dir/ZUBA$suffix.STG"
cd "$dir"
exec "$game" "$@"

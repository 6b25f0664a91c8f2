#!/usr/bin/env bash
# Starts nemotas in the player's data directory, where it keeps its scores and
# procedure files, copying the shipped stage and sprite files there when they
# are missing (never over the player's own).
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

dir="${XDG_DATA_HOME:-$HOME/.local/share}/nemotas"
mkdir -p "$dir"
for f in ZUBA.CHR ZUBA.STG; do
  [ -e "$dir/$f" ] || cp "$data/$f" "$dir/$f"
done
cd "$dir"
exec "$game" "$@"

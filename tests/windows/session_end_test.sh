#!/usr/bin/env bash
# The end of the player's session (a log-off, a shutdown) with nemotas.exe
# open under Wine, sent as Windows sends it (end_session.exe): the game keeps
# what a close keeps before the system may end it.
#
#   session_end_test.sh WINDOWS_BIN END_SESSION_EXE CHR
#
# - At rest on stage 1: the score file is written, as Q writes it.
# - In the middle of the clear of a stage cleared by one move, before its
#   best is shown: the new best and its procedure file are both kept.
set -uo pipefail
bin="$(realpath "$1")"
end_session="$(realpath "$2")"
chr="$(realpath "$3")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
wine=(bash "$root/tools/windows/wine.sh")
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 2; }
done
xvfb_name=session-end
. "$here/wine_display.sh"
. "$root/tests/support/window.sh"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# Stage 1 (and every stage): colour 1 at (3,4) and (6,4), its goals at (4,4)
# and (5,4): the right cursor key clears it.
stage='"one",44,54,0,0,0,0,0,0,0,0,0,0,34,64,18,28,38,48,58,68,78,88,17,27,0,0,0,0,0,0,0,0,0,0,0,0'

# Plays nemotas.exe in a fresh folder $1, types the keys $2 (none when
# empty), ends the session once the picture has begun to change after them
# (the game has taken them) and waits for the program's end.
play_and_end() {
  local game="$work/$1"
  mkdir -p "$game"
  cp "$chr" "$game/ZUBA.CHR"
  for s in 1 2 3 4 5 6 7 8 9 10; do printf '%s\r\n' "$stage"; done > "$game/ZUBA.STG"
  (cd "$game" && exec "${wine[@]}" "$bin/nemotas.exe" --mute > "$work/$1.log" 2>&1) &
  local gpid=$!
  await_window "$gpid" 60 || { fail "$1: no window"; return 1; }
  # The game has loaded its files once it holds the data set's lock; the
  # start screen stands once the picture then stops changing: two captures
  # half a second apart alike.
  local deadline still=1
  wait_until "$patience" test -f "$game/ZUBA.LCK"
  deadline=$((SECONDS + 2 * patience))
  capture "$work/$1-start.png"
  until [ $SECONDS -ge $deadline ]; do
    sleep 0.5
    capture "$work/$1-now.png" && same_picture "$work/$1-now.png" "$work/$1-start.png" && { still=0; break; }
    capture "$work/$1-start.png"
  done
  [ $still -eq 0 ] || fail "$1: the start screen never stood still"
  if [ -n "$2" ]; then
    send_keys $2
    await_picture "$work/$1-start.png" "$patience" differ || fail "$1: $2 changed nothing in the picture"
  fi
  (cd "$work" && "${wine[@]}" "$end_session") || fail "$1: the session's end was not taken"
  await_end "$gpid" "$patience"
  [ "$status" = 0 ] || fail "$1: the game ended with status $status"
}

play_and_end at-rest ""
[ -f "$work/at-rest/ZUBA.SCR" ] || fail "at rest: no score file after the session's end"

# From the key that clears the stage on, an end keeps both the best and its
# replay; the session ends as the picture begins to change, long before the
# clear's enlargement and fanfare (about 1.6 s) show the best.
play_and_end clearing Right
score="$work/clearing/ZUBA.SCR"
[ -f "$score" ] || fail "during the clear: no score file after the session's end"
[ -f "$score" ] && [ "$(head -c 5 "$score")" = "   1," ] || fail "during the clear: the new best was lost ($(head -c 20 "$score" 2>/dev/null))"
[ "$(cat "$work/clearing/ZUBA01.TJN" 2>/dev/null)" = "M" ] || fail "during the clear: its procedure file was lost"

if [ "$failed" -ne 0 ]; then
  cat "$work"/*.log 2>/dev/null | head -20
  echo "session end test: failed"
  exit 1
fi
echo "session end test: passed"

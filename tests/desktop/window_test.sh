#!/usr/bin/env bash
# The desktop game (SDL2) in a window of a virtual X display, played as a
# person would:
#
#   window_test.sh NEMOTAS HEADLESS DATA_DIR
#
# - The window opens at a whole scale with the game's icon, and a capture of
#   it equals the headless runner's start screen at that scale.
# - F2 shows a hint over the picture: the picture changes, and only in the
#   hint's own colours; the next key takes it away, and the picture is the
#   headless runner's after that key (x, which moves nothing), pixel for pixel.
# - Ctrl+Z takes the last move back with a line over the picture, which is
#   outside that line the headless runner's after UNDO; Ctrl+Y puts it back;
#   the next key takes the line away.
# - F4 shows the board's code over the picture and puts it on the clipboard
#   (read with xclip, where it is there); --board with that code starts on
#   the runner's picture of the same --board.
# - F6 draws the colour marks and F7 turns the dead-end watch on: the picture
#   is the headless runner's shown: output with them (the marks; the watch's
#   line after a move into a dead end), both are kept in the settings file
#   for the next start, and pressed again they go.
# - Another data set shows in the title.
# With NEMOTAS_SHOTS set to a folder, the captures of the window with the
# line of an undo and of the share key are left there to look at.
set -uo pipefail
game="$(realpath "$1")"
headless="$2"
data="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
for tool in Xvfb xdotool xprop import compare convert; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xdotool x11-utils imagemagick)" >&2; exit 2; }
done
xvfb_name=desktop-window
. "$root/tools/measure/xvfb.sh"
export DISPLAY=":$n"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

. "$root/tests/support/window.sh"

mkdir -p "$work/expected" "$work/game"
(cd "$work/expected" && cp "$data/ZUBA.CHR" "$data/ZUBA.STG" . && printf '' > none.keys && printf 'x\n' > x.keys &&
 "$headless" --keys none.keys --screen start.png > /dev/null 2>&1 &&
 "$headless" --keys x.keys --screen x.png > /dev/null 2>&1 &&
 printf 'UP screen:move-1.png LEFT screen:move-2.png LEFT screen:moved.png share:code.txt UNDO screen:undone.png\n' > undo.keys &&
 "$headless" --keys undo.keys > /dev/null 2>&1 &&
 printf 'UP LEFT LEFT x\n' > moved-x.keys && "$headless" --keys moved-x.keys --screen moved-x.png > /dev/null 2>&1 &&
 "$headless" --board "$(cat code.txt)" --keys none.keys --screen coded.png > /dev/null 2>&1) ||
  { echo "$0: the headless runner failed" >&2; exit 1; }
# Data set W: colour 1 clears in 7 moves, and DOWN leaves no clear
# (tests/unit/test_scenarios_overlays.cpp).
for i in 1 2 3 4 5 6 7 8 9 10; do
  printf '"t",64,81,0,0,0,0,0,0,0,0,0,0,14,71,11,21,31,41,51,12,22,32,42,52,61,62,13,23,33,43,53,48,67,57,0,0\r\n'
done > "$work/expected/ZUBA_W.STG"
(cd "$work/expected" && printf 'MARKS shown:marks.png\n' > marks.keys &&
 printf 'MARKS shown:w-marks.png screen:w-start.png\n' > w-marks.keys &&
 printf 'WATCH DOWN shown:dead.png screen:w-down.png\n' > dead.keys &&
 "$headless" --keys marks.keys > /dev/null 2>&1 && "$headless" --keys w-marks.keys -- w > /dev/null 2>&1 &&
 "$headless" --keys dead.keys -- w > /dev/null 2>&1) ||
  { echo "$0: the headless runner failed" >&2; exit 1; }
cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$work/expected/ZUBA_W.STG" "$work/game/"
cp "$data/ZUBA.STG" "$work/game/ZUBA_B.STG"

# The display answers before the first game asks it for a window.
wait_until "$patience" xdotool getdisplaygeometry > /dev/null 2>&1
# A game that opened no window: what it said, and the display's own log.
no_window() {
  cat "$1"
  echo "the display :$n's log:"
  cat "$work/xvfb.log"
  echo "FAILED: no window${2:-}"
  exit 1
}

# ---- the window, the hint and the next key ----
(cd "$work/game" && exec "$game" --mute > "$work/game.log" 2>&1) &
gpid=$!
await_window "$gpid" "$patience" || no_window "$work/game.log"
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
scale=$((${geometry%x*} / 640))
echo "window $window: $geometry (scale $scale)"
[ "$scale" -ge 1 ] && [ "$geometry" = "$((640 * scale))x$((400 * scale))" ] ||
  fail "the window's picture is $geometry, not a whole multiple of 640 x 400"
# The icon comes with the window's first showing. The property is read
# whole before it is looked at: grep -q at the end of a pipe stops reading
# at its first line, and xprop, still writing the icon's 25 kB, would die of
# the broken pipe and fail the pipeline.
has_icon() {
  local icon
  icon="$(xprop -id "$window" _NET_WM_ICON 2>/dev/null)"
  [[ "$icon" == *"Icon (96 x 96)"* ]]
}
wait_until "$patience" has_icon || fail "the window has no icon of 96 x 96"
for f in start x move-1 move-2 moved undone moved-x coded; do
  convert "$work/expected/$f.png" -sample "$((scale * 100))%" "$work/expected/$f-scaled.png"
done
# The game's lines stand in the host's line area: the pictures without it.
note_area="$(note_mask "$scale")"
for f in moved undone start; do
  convert "$work/expected/$f-scaled.png" -fill black -draw "$note_area" "$work/expected/$f-outside-note.png"
done
await_picture "$work/expected/start-scaled.png" "$patience" ||
  fail "the window never showed the headless start screen"

xdotool key --window "$window" F2
await_hint "$work/expected/start-scaled.png"
xdotool key --window "$window" x
await_picture "$work/expected/x-scaled.png" "$patience" ||
  fail "after the next key the picture is not the headless runner's after the same key ($(pixels_differing "$work/expected/x-scaled.png") pixels differ)"
xdotool key --window "$window" q
await_end "$gpid" "$patience" || fail "Q did not end the game"
gpid=

# ---- undo, redo and the board's code ----
rm -f "$work/game/ZUBA.SCR"
(cd "$work/game" && exec "$game" --mute > "$work/game-undo.log" 2>&1) &
gpid=$!
await_window "$gpid" "$patience" || no_window "$work/game-undo.log"
await_picture "$work/expected/start-scaled.png" "$patience" || fail "the second game never showed its start screen"
# Each key once the move before has come to rest (a key typed during a
# slide is dropped, as the game always did).
moves=(Up Left Left)
rests=(move-1 move-2 moved)
for i in 0 1 2; do
  xdotool key --window "$window" "${moves[$i]}"
  await_picture "$work/expected/${rests[$i]}-scaled.png" "$patience" ||
    fail "after move $((i + 1)) the picture is not the runner's ($(pixels_differing "$work/expected/${rests[$i]}-scaled.png") pixels differ)"
done
send_keys ctrl+z
mask="$note_area"
await_picture "$work/expected/undone-outside-note.png" "$patience" ||
  fail "after Ctrl+Z the picture is not the runner's after UNDO ($(pixels_differing "$work/expected/undone-outside-note.png") pixels differ)"
mask=""
await_picture "$work/expected/undone-scaled.png" 1 &&
  fail "Ctrl+Z showed no line over the picture"
cp "$work/capture.png" "$work/undone-window.png"
check_hint_colours "$work/expected/undone-scaled.png" "$work/capture.png"
send_keys ctrl+y
mask="$note_area"
await_picture "$work/expected/moved-outside-note.png" "$patience" || fail "after Ctrl+Y the picture is not the one of the three moves"
mask=""
# F4: the board's code over the picture, and on the clipboard.
xdotool key --window "$window" F4
await_picture "$work/expected/moved-scaled.png" "$patience" differ || fail "F4 showed nothing over the picture"
cp "$work/capture.png" "$work/share-window.png"
check_hint_colours "$work/expected/moved-scaled.png" "$work/capture.png"
check_clipboard "$(cat "$work/expected/code.txt")"
xdotool key --window "$window" x
await_picture "$work/expected/moved-x-scaled.png" "$patience" ||
  fail "after the next key the line stays ($(pixels_differing "$work/expected/moved-x-scaled.png") pixels differ)"
xdotool key --window "$window" q
await_end "$gpid" "$patience" || fail "Q did not end the game"
gpid=

# ---- a board by its code ----
(cd "$work/game" && exec "$game" --mute --board "$(cat "$work/expected/code.txt")" > "$work/game-coded.log" 2>&1) &
gpid=$!
await_window "$gpid" "$patience" || no_window "$work/game-coded.log" " for --board"
await_picture "$work/expected/coded-scaled.png" "$patience" ||
  fail "--board does not show the runner's picture of the same board ($(pixels_differing "$work/expected/coded-scaled.png") pixels differ)"
xdotool key --window "$window" q
await_end "$gpid" "$patience" || fail "Q did not end the game"
gpid=

# ---- the colour marks and the dead-end watch, kept for the next start ----
for f in marks w-marks w-start dead w-down; do
  convert "$work/expected/$f.png" -sample "$((scale * 100))%" "$work/expected/$f-scaled.png"
done
(cd "$work/game" && exec "$game" --mute > "$work/game-marks.log" 2>&1) &
gpid=$!
if await_window "$gpid" "$patience" && await_picture "$work/expected/start-scaled.png" "$patience"; then
  send_keys F6
  await_picture "$work/expected/marks-scaled.png" "$patience" ||
    fail "F6 did not draw the runner's colour marks ($(pixels_differing "$work/expected/marks-scaled.png") pixels differ)"
  cp "$work/capture.png" "$work/window-marks.png"
  send_keys F7
  send_keys q
  await_end "$gpid" "$patience" || fail "Q did not end the game with the marks"
else
  fail "no window for the colour marks"
fi
grep -qx 'marks=on' "$work/game/nemotas-settings.txt" && grep -qx 'watch=on' "$work/game/nemotas-settings.txt" ||
  fail "the settings do not keep the marks and the watch: $(tr '\n' ' ' < "$work/game/nemotas-settings.txt")"
(cd "$work/game" && exec "$game" --mute -- w > "$work/game-watch.log" 2>&1) &
gpid=$!
if await_window "$gpid" "$patience" && await_picture "$work/expected/w-marks-scaled.png" "$patience"; then
  # Both on from the start: the marks at once (F6 takes them away), the
  # watch's line after the move.
  send_keys F6
  await_picture "$work/expected/w-start-scaled.png" "$patience" || fail "F6 did not take the colour marks away"
  send_keys Down
  await_picture "$work/expected/dead-scaled.png" "$patience" ||
    fail "the watch did not say the move left no clear ($(pixels_differing "$work/expected/dead-scaled.png") pixels differ)"
  cp "$work/capture.png" "$work/window-dead.png"
  send_keys F7
  await_picture "$work/expected/w-down-scaled.png" "$patience" || fail "F7 did not take the watch's line away"
  send_keys q
  await_end "$gpid" "$patience" || fail "Q did not end the game with the watch"
else
  fail "no window for the watch, or not with the marks kept from before"
fi
grep -qx 'marks=off' "$work/game/nemotas-settings.txt" && grep -qx 'watch=off' "$work/game/nemotas-settings.txt" ||
  fail "the settings do not keep the marks and the watch off: $(tr '\n' ' ' < "$work/game/nemotas-settings.txt")"
gpid=

# ---- another data set in the title ----
(cd "$work/game" && exec "$game" --mute -- b > "$work/game-b.log" 2>&1) &
gpid=$!
if await_window "$gpid" "$patience"; then
  wait_until "$patience" title_is "nemotas - data set B (sound off)" ||
    fail "the title of data set B is '$(xdotool getwindowname "$window" 2>/dev/null)'"
  # Keys typed before the game reads them are not kept: Q once it shows its
  # start (the same stages here).
  await_picture "$work/expected/start-scaled.png" "$patience" || fail "data set B never showed its start screen"
  xdotool key --window "$window" q
  await_end "$gpid" "$patience" || fail "Q did not end the game of data set B"
else
  fail "no window for data set B"
fi

if [ -n "${NEMOTAS_SHOTS:-}" ]; then
  mkdir -p "$NEMOTAS_SHOTS" && cp "$work/undone-window.png" "$work/share-window.png" "$NEMOTAS_SHOTS/" 2>/dev/null
fi
if [ "$failed" -ne 0 ]; then
  cat "$work/game.log" "$work/game-undo.log" "$work/game-coded.log" "$work/game-b.log" 2>/dev/null | head -20
  echo "desktop window test: failed"
  exit 1
fi
echo "desktop window test: passed"

#!/usr/bin/env bash
# nemotas.exe's window under Wine on a virtual screen of a given size:
#
#   window_size_test.sh WINDOWS_BIN DATA_DIR WIDTHxHEIGHT SCALE [no-xinput]
#
# WINDOWS_BIN holds nemotas.exe, DATA_DIR the shipped ZUBA.CHR and ZUBA.STG.
# - The window opens at the whole scale SCALE (the largest whose window,
#   frame included, fits the screen) and lies wholly on the screen, its
#   frame and close button included.
# - F10 gives the 4:3 picture at the largest scale up to SCALE whose window
#   fits; F10 again gives back the size the window had.
# - With no-xinput the system's XInput is not there (xinput1_4 and
#   xinput9_1_0 taken away): the game starts all the same.
# The Wine prefix is NEMOTAS_WINEPREFIX (tools/windows/wine.sh).
set -uo pipefail
bin="$(realpath "$1")"
data="$2"
size="$3"
want="$4"
mode="${5:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
wine=(bash "$root/tools/windows/wine.sh")
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xdotool x11-utils)" >&2; exit 2; }
done
screen_w="${size%x*}"
screen_h="${size#*x}"

xvfb_name=window-size
xvfb_screen="${size}x24"
. "$here/wine_display.sh"
failed=0
fail() { echo "FAILED ($size): $*"; failed=1; }

. "$root/tests/support/window.sh"

# The program under a name of its own, for which Wine draws the window's
# frame itself as Windows would (its setting Managed=N): the X window is then
# the whole window, frame, title bar and close button included.
mkdir "$work/game" "$work/bin"
cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$work/game/"
cp "$bin/nemotas.exe" "$work/bin/nemotas-framed.exe"
"${wine[@]}" reg add 'HKCU\Software\Wine\AppDefaults\nemotas-framed.exe\X11 Driver' /v Managed /t REG_SZ /d N /f \
  > /dev/null 2>&1 || { echo "$0: cannot set up the Wine prefix" >&2; exit 1; }
overrides=""
[ "$mode" = "no-xinput" ] && overrides="xinput1_4,xinput9_1_0=d"
(cd "$work/game" && NEMOTAS_WINEDLLOVERRIDES="$overrides" exec "${wine[@]}" "$work/bin/nemotas-framed.exe" \
  > "$work/game.log" 2>&1) &
gpid=$!
if ! await_window "$gpid" 60; then
  cat "$work/game.log"
  echo "FAILED ($size${mode:+, $mode}): no window"
  exit 1
fi

# The whole window: "x y width height".
outer() {
  xwininfo -id "$window" 2>/dev/null | sed -n -e 's/.*Absolute upper-left X: *//p' -e 's/.*Absolute upper-left Y: *//p' \
    -e 's/.*Width: *//p' -e 's/.*Height: *//p' | tr '\n' ' '
}
fits() {
  local ox oy ow oh
  read -r ox oy ow oh <<< "$(outer)"
  [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le "$screen_w" ] && [ $((oy + oh)) -le "$screen_h" ]
}
# Waits up to $patience seconds until the window's picture is $1 x $2 (the
# whole window less the frame); the frame ($frame_w x $frame_h in all) is
# measured at the start.
await_picture_size() {
  local deadline=$((SECONDS + patience)) ow oh
  while :; do
    read -r _ _ ow oh <<< "$(outer)"
    [ "$ow" = $(($1 + frame_w)) ] && [ "$oh" = $(($2 + frame_h)) ] && return 0
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The window opens at $want x: its width less the frame's is 640 x $want
# (a frame narrower than 64 px), its height less the frame's 400 x $want (a
# title bar and border below 100 px). Waited for: the window may be mapped
# a moment before it has its frame.
opened_in_frame() {
  read -r _ _ open_w open_h <<< "$(outer)"
  frame_w=$((${open_w:-0} - 640 * want))
  frame_h=$((${open_h:-0} - 400 * want))
  [ "$frame_w" -ge 0 ] && [ "$frame_w" -lt 64 ] && [ "$frame_h" -gt 0 ] && [ "$frame_h" -lt 100 ]
}
wait_until "$patience" opened_in_frame
framed=$?
echo "screen $size: window $(outer)(x y width height), frame $frame_w x $frame_h"
[ $framed -eq 0 ] || fail "the window is $open_w x $open_h: not a picture at ${want}x in a frame"
fits || fail "the window ($(outer)) does not fit the screen $size"
# Never a window more than 1x too small: one scale more would not fit.
[ $((640 * (want + 1) + frame_w)) -gt "$screen_w" ] || [ $((400 * (want + 1) + frame_h)) -gt "$screen_h" ] ||
  fail "the window opens at ${want}x where $((want + 1))x fits"
if [ -n "${NEMOTAS_WINDOW_SHOTS:-}" ]; then
  sleep 2
  import -window root "$NEMOTAS_WINDOW_SHOTS/window-$size.png" 2>/dev/null
fi

# F10: the 4:3 picture (480 rows) at the largest scale up to $want whose
# window fits; F10 again: the size the window had.
tall=$want
while [ "$tall" -gt 1 ] && { [ $((640 * tall + frame_w)) -gt "$screen_w" ] || [ $((480 * tall + frame_h)) -gt "$screen_h" ]; }; do
  tall=$((tall - 1))
done
send_keys F10
await_picture_size $((640 * tall)) $((480 * tall)) ||
  fail "after F10 the window is $(outer)(x y width height), not a picture of $((640 * tall)) x $((480 * tall)) in its frame"
fits || fail "after F10 the window ($(outer)) does not fit the screen $size"
if [ -n "${NEMOTAS_WINDOW_SHOTS:-}" ]; then import -window root "$NEMOTAS_WINDOW_SHOTS/window-$size-f10.png" 2>/dev/null; fi
send_keys F10
await_picture_size $((640 * want)) $((400 * want)) ||
  fail "after F10 twice the window is $(outer)(x y width height), not the $open_w x $open_h it had"
fits || fail "after F10 twice the window ($(outer)) does not fit the screen $size"

q_until_end "$gpid"
if await_end "$gpid" "$patience"; then
  [ "$status" = "0" ] || fail "Q ended the game with status $status"
else
  fail "Q did not end the game ($status)"
fi
gpid=

if [ "$failed" -ne 0 ]; then
  grep -v '^ALSA lib' "$work/game.log" | head -20
  echo "window size test ($size${mode:+, $mode}): failed"
  exit 1
fi
echo "window size test ($size${mode:+, $mode}): passed"

#!/usr/bin/env bash
# nemotas.exe under Wine on a virtual X display, played as a person would:
#
#   window_test.sh WINDOWS_BIN HEADLESS DATA_DIR ZIP XINPUT_STUB_DIR
#
# WINDOWS_BIN holds nemotas.exe, HEADLESS is the native headless runner,
# DATA_DIR holds the shipped ZUBA.CHR and ZUBA.STG, ZIP is the packed game
# (nemotas-windows.zip), unpacked for the double click. The Wine prefix is
# NEMOTAS_WINEPREFIX (tools/windows/wine.sh).
# - The window opens at a whole scale, and a capture of it equals the
#   headless runner's start screen at that scale, pixel for pixel.
# - F2 shows a hint over the picture, in the hint's colours only; a cursor
#   key then takes it away and moves the piece: the capture equals the
#   headless runner's screen after the same key.
# - Alt+Enter twice, to full screen and back, in a window whose frame Wine
#   draws itself as Windows does: the window has its size again and a
#   cursor key still moves the piece (the release of Alt must not leave the
#   window in its menu, which would keep every key); so does one after Alt
#   pressed and let go alone. Space then hands Nemo-chan on once (its press
#   and the character it types are one key).
# - F6 draws the colour marks as the headless runner's shown: output has
#   them and keeps them in nemotas-settings.txt; F6 again takes them away.
# - Ctrl+Z takes the move back, with a line over the picture, outside which
#   the capture equals the headless runner's after UNDO; Ctrl+Y puts it
#   back; F4 shows the board's code over the picture and copies it (read
#   with xclip, where it is there).
# - F9 turns the sound off, says so in the title and keeps it in
#   nemotas-settings.txt.
# - HELP closed by Space, which then does nothing else.
# - Clearing stage 1 writes its procedure file; closing the window (Alt+F4,
#   the system's close) then saves the new best like Q, and the program ends
#   with status 0.
# - Started in its own folder, as by a double click, the game plays in
#   %APPDATA%\nemotas: it copies the shipped files there, never over the
#   player's own (whose stages it then shows), and saves there, not beside
#   the program.
# - Started without its data (nemotas.exe alone in its folder, or in an
#   empty folder), a box says in English which files it needs, where it
#   looked and to extract the whole zip; its OK ends the program with
#   status 1, and nothing is written.
# - A game controller (a stand-in for XInput, tests/windows/xinput_stub.cpp,
#   in XINPUT_STUB_DIR): the D-pad and the left stick move the piece, Start
#   pressed briefly does nothing, Start held one second ends the game like Q.
# - nemotas.exe --board CODE starts on the headless runner's picture of the
#   same --board.
set -uo pipefail
bin="$(realpath "$1")"
headless="$2"
data="$3"
zip="$(realpath "$4")"
stub="$(realpath "$5")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
wine=(bash "$root/tools/windows/wine.sh")
for tool in Xvfb xdotool xdpyinfo import compare convert; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xdotool x11-utils imagemagick)" >&2; exit 2; }
done

# A scratch directory, a virtual display of our own and its Wine session.
xvfb_name=window
. "$here/wine_display.sh"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

. "$root/tests/support/window.sh"

# The expected pictures: the headless runner's screens after the keys of
# their names (start: none), at the window's scale. Stage 1's shortest clear
# is UP LEFT RETURN UP RETURN LEFT DOWN; a piece that has gone left may go
# right again.
mkdir -p "$work/expected"
clear_keys=(UP LEFT RETURN UP RETURN LEFT)
pictures=(start UP UP-LEFT UP-LEFT-RIGHT UP-LEFT-RIGHT-SPACE)
for n in 3 4 5 6; do pictures+=("$(IFS=-; echo "${clear_keys[*]:0:$n}")"); done
(cd "$work/expected" && cp "$data/ZUBA.CHR" "$data/ZUBA.STG" . &&
 for picture in "${pictures[@]}"; do
   keys="${picture//-/ }"
   [ "$picture" = start ] && keys=""
   printf '%s\n' "$keys" > "$picture.keys" &&
     "$headless" --keys "$picture.keys" --screen "$picture.png" > /dev/null 2>&1 || exit 1
 done &&
 printf 'UP MARKS shown:up-marks.png\n' > up-marks.keys && "$headless" --keys up-marks.keys > /dev/null 2>&1 &&
 printf 'UP share:code.txt UNDO screen:up-undo.png\n' > up-undo.keys &&
 "$headless" --keys up-undo.keys > /dev/null 2>&1 &&
 printf '' > none.keys &&
 "$headless" --board "$(cat code.txt)" --keys none.keys --screen coded.png > /dev/null 2>&1) ||
  { echo "$0: the headless runner failed" >&2; exit 1; }
# The picture after these keys, at the window's scale.
expected() { echo "$work/expected/$(IFS=-; echo "${*:-start}")-scaled.png"; }

# ---- the window, its picture, a key and the close ----
mkdir "$work/game"
cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$work/game/"
(cd "$work/game" && exec "${wine[@]}" "$bin/nemotas.exe" > "$work/game.log" 2>&1) &
gpid=$!
if ! await_window "$gpid" 60; then
  cat "$work/game.log"
  echo "FAILED: no window"
  exit 1
fi
geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
width="${geometry%x*}"
height="${geometry#*x}"
scale=$((width / 640))
echo "window $window: $geometry (scale $scale)"
[ "$scale" -ge 2 ] && [ "$width" -eq $((640 * scale)) ] && [ "$height" -eq $((400 * scale)) ] ||
  fail "the window's picture is $geometry, not a whole multiple (at least 2) of 640 x 400"
for picture in "${pictures[@]}" up-marks up-undo coded; do
  convert "$work/expected/$picture.png" -sample "$((scale * 100))%" "$work/expected/$picture-scaled.png"
done
# The game's lines stand in the host's line area: the pictures without it.
note_area="$(note_mask "$scale")"
for f in UP up-undo; do
  convert "$work/expected/$f-scaled.png" -fill black -draw "$note_area" "$work/expected/$f-outside-note.png"
done

await_picture "$(expected)" "$patience" ||
  fail "the window never showed the headless start screen ($(pixels_differing "$(expected)") pixels differ)"
cp "$work/capture.png" "$work/window-start.png"

# F2: a hint over the picture, in its own colours only; the next key (Up)
# takes it away and moves the piece as ever.
send_keys F2
await_hint "$(expected)"

send_keys Up
await_picture "$(expected UP)" "$patience" ||
  fail "after the hint and Up the window does not show the headless screen after UP ($(pixels_differing "$(expected UP)") pixels differ)"

# F6: the colour marks over the picture, kept in the settings; F6 again: gone.
send_keys F6
await_picture "$work/expected/up-marks-scaled.png" "$patience" ||
  fail "F6 did not draw the headless runner's colour marks ($(pixels_differing "$work/expected/up-marks-scaled.png") pixels differ)"
grep -qx 'marks=on' "$work/game/nemotas-settings.txt" 2>/dev/null || fail "F6 was not kept in nemotas-settings.txt"
send_keys F6
await_picture "$(expected UP)" "$patience" || fail "F6 again did not take the colour marks away"

# Ctrl+Z and Ctrl+Y: the move taken back and put back, a line over the picture.
send_keys ctrl+z
mask="$note_area"
await_picture "$work/expected/up-undo-outside-note.png" "$patience" ||
  fail "after Ctrl+Z the window does not show the headless screen after UNDO ($(pixels_differing "$work/expected/up-undo-outside-note.png") pixels differ)"
mask=""
await_picture "$work/expected/up-undo-scaled.png" 1 && fail "Ctrl+Z showed no line over the picture"
check_hint_colours "$work/expected/up-undo-scaled.png" "$work/capture.png"
send_keys ctrl+y
mask="$note_area"
await_picture "$work/expected/UP-outside-note.png" "$patience" || fail "after Ctrl+Y the window does not show the move again"
mask=""
# F4: the board's code over the picture and on the clipboard.
send_keys F4
await_picture "$(expected UP)" "$patience" differ || fail "F4 showed nothing over the picture"
check_hint_colours "$(expected UP)" "$work/capture.png"
check_clipboard "$(cat "$work/expected/code.txt")"

# F9: the sound goes off, the title says so, and the data folder remembers it.
send_keys F9
wait_until "$patience" title_is "nemotas (sound off)" ||
  fail "after F9 the title is '$(xdotool getwindowname "$window" 2>/dev/null)'"
grep -qx 'sound=off' "$work/game/nemotas-settings.txt" 2>/dev/null || fail "F9 was not kept in nemotas-settings.txt"

# HELP, closed by Space: the key list goes, and the Space does nothing else
# (the key's press and the character it types are one key; another Space
# would hand Nemo-chan on, and the clear below would not come).
send_keys F1
await_picture "$(expected UP)" "$patience" differ || fail "F1 showed no key list"
send_keys space
await_picture "$(expected UP)" "$patience" ||
  fail "Space did not close the key list ($(pixels_differing "$(expected UP)") pixels differ)"

# The rest of stage 1's shortest clear (5 moves), each key once the game
# shows the screen after the one before (keys typed while it is busy are
# dropped), then the close at the clear's wait.
x_key() {
  case "$1" in UP) echo Up ;; DOWN) echo Down ;; LEFT) echo Left ;; RIGHT) echo Right ;; RETURN) echo Return ;; esac
}
for n in 2 3 4 5 6; do
  send_keys "$(x_key "${clear_keys[$((n - 1))]}")"
  await_picture "$(expected "${clear_keys[@]:0:$n}")" "$patience" ||
    fail "after ${clear_keys[*]:0:$n} the window does not show the headless screen ($(pixels_differing "$(expected "${clear_keys[@]:0:$n}")") pixels differ)"
done
send_keys Down
wait_until "$patience" test -f "$work/game/ZUBA01.TJN"
[ "$(cat "$work/game/ZUBA01.TJN" 2>/dev/null)" = "$(printf 'HK\rH\rKP')" ] ||
  fail "the clear wrote no procedure file of its keys: $(od -c "$work/game/ZUBA01.TJN" 2>/dev/null | head -n 1)"
[ -f "$work/game/ZUBA.SCR" ] && fail "the score file was written before the close"
send_keys alt+F4
await_end "$gpid" "$patience" || fail "the program did not end after the close"
gpid=
[ "$status" = "0" ] || fail "the program ended with status $status after the close"
first="$(head -n 1 "$work/game/ZUBA.SCR" 2>/dev/null | tr -d '\r')"
case "$first" in
  "   5,"*) ;;
  *) fail "the close did not save the new best: first line of ZUBA.SCR '$first'" ;;
esac

# ---- a board by its code ----
rm -f "$work/game/ZUBA.SCR"  # the best of the clear above would show in the table
(cd "$work/game" && exec "${wine[@]}" "$bin/nemotas.exe" --board "$(cat "$work/expected/code.txt")" > "$work/coded.log" 2>&1) &
gpid=$!
if await_window "$gpid" 60; then
  await_picture "$work/expected/coded-scaled.png" "$patience" ||
    fail "nemotas.exe --board does not show the runner's picture of the same board ($(pixels_differing "$work/expected/coded-scaled.png") pixels differ)"
  send_keys q
else
  fail "nemotas.exe --board opened no window: $(cat "$work/coded.log")"
fi
await_end "$gpid" "$patience"
gpid=

# ---- a double click: the program's own folder ----
if ! appdata="$(windows_folder APPDATA)"; then
  fail "cannot find %APPDATA% of the Wine prefix"
else
  player="$appdata/nemotas"
  rm -rf "$player"
  mkdir -p "$player"
  # The player's own stage file, another than the shipped one: it must be kept and played.
  own="$root/tests/golden/cases/moves_and_refusals/setup/ZUBA.STG"
  cp "$own" "$player/ZUBA.STG"
  (cd "$work/expected" && cp "$own" ZUBA.STG && "$headless" --keys start.keys --screen own.png > /dev/null 2>&1)
  convert "$work/expected/own.png" -sample "$((scale * 100))%" "$work/expected/own-scaled.png"
  # The zip as a player unpacks it: one folder with the programs and the data.
  mkdir "$work/unpacked"
  (cd "$work/unpacked" && cmake -E tar xf "$zip")
  folder="$work/unpacked/nemotas"
  listing="$(cd "$folder" && LC_ALL=C ls | tr '\n' ' ')"
  [ "$listing" = "LICENSE.txt README.txt ZUBA.CHR ZUBA.STG ZUBA_B.STG ZUBA_C.STG nemotas-headless.exe nemotas-solve.exe nemotas.exe " ] ||
    fail "the zip holds: $listing"
  (cd "$folder" && exec "${wine[@]}" ./nemotas.exe > "$work/click.log" 2>&1) &
  gpid=$!
  if await_window "$gpid" 60 && await_picture "$work/expected/own-scaled.png" "$patience"; then
    send_keys q
  else
    fail "the game started in its own folder did not show the start screen of the player's stages"
  fi
  await_end "$gpid" "$patience"
  gpid=
  [ "$status" = "0" ] || fail "Q ended the game started in its own folder with $status"
  cmp -s "$player/ZUBA.CHR" "$data/ZUBA.CHR" || fail "the shipped ZUBA.CHR was not copied to %APPDATA%\\nemotas"
  cmp -s "$player/ZUBA.STG" "$own" || fail "the player's own ZUBA.STG was overwritten"
  [ -f "$player/ZUBA.SCR" ] || fail "Q did not save in %APPDATA%\\nemotas"
  [ -e "$folder/ZUBA.SCR" ] && fail "the game saved beside the program"
  # Set B as a shortcut with the letter starts it: its shipped stages are
  # copied beside the player's files and played. A set that ships none
  # starts on a copy of the standard stages.
  (cd "$work/expected" && cp "$data/ZUBA_B.STG" . && "$headless" --keys start.keys --screen set-b.png -- b > /dev/null 2>&1)
  convert "$work/expected/set-b.png" -sample "$((scale * 100))%" "$work/expected/set-b-scaled.png"
  for set in b:set-b x:start; do
    picture="$work/expected/${set#*:}-scaled.png"
    set="${set%:*}"
    (cd "$folder" && exec "${wine[@]}" ./nemotas.exe "$set" > "$work/set-$set.log" 2>&1) &
    gpid=$!
    if ! await_window "$gpid" 60; then
      fail "nemotas.exe $set opened no window: $(cat "$work/set-$set.log")"
    else
      await_picture "$picture" "$patience" ||
        fail "nemotas.exe $set did not show the start screen of its stages ($(basename "$picture"))"
      send_keys q
    fi
    await_end "$gpid" "$patience"
    gpid=
    [ "$status" = "0" ] || fail "Q ended nemotas.exe $set with $status: $(cat "$work/set-$set.log")"
  done
  cmp -s "$player/ZUBA_B.STG" "$data/ZUBA_B.STG" || fail "set B's shipped stages were not copied to %APPDATA%\\nemotas"
  cmp -s "$player/ZUBA_X.STG" "$data/ZUBA.STG" || fail "set X did not start on a copy of the shipped standard stages"
  [ -f "$player/ZUBA_B.SCR" ] || fail "Q did not save set B's scores"
  rm -rf "$player"
fi

# ---- without its data: nemotas.exe alone, as Explorer starts it from inside the zip ----
# Started in its own folder it plays in %APPDATA%\nemotas and finds the
# shipped files nowhere; started in another folder it plays there. Either
# way a box says which files it needs, where it looked and to extract the
# whole zip (standard error has the same words); its OK ends the program
# with status 1, having written nothing.
if [ -n "$appdata" ] && [ -d "$appdata" ]; then
  mkdir "$work/alone" "$work/elsewhere"
  cp "$bin/nemotas.exe" "$work/alone/"
  rm -rf "$appdata/nemotas"
  for case in "alone:$work/alone:$appdata/nemotas" "elsewhere:$work/elsewhere:$work/elsewhere"; do
    IFS=: read -r name start played <<< "$case"
    played_win="$("${wine[@]}" winepath -w "$played" 2>/dev/null | tr -d '\r')"
    (cd "$start" && exec "${wine[@]}" "$work/alone/nemotas.exe" > "$work/$name.log" 2>&1) &
    gpid=$!
    box=""
    deadline=$((SECONDS + 2 * patience))
    while [ -z "$box" ] && [ $SECONDS -lt $deadline ] && kill -0 "$gpid" 2>/dev/null; do
      box="$(xdotool search --onlyvisible --name '^nemotas: data files missing$' 2>/dev/null | head -n 1)"
      sleep 0.1
    done
    if [ -z "$box" ]; then
      fail "nemotas.exe without its data ($name) showed no box: $(cat "$work/$name.log")"
    else
      import -window root "$work/missing-$name.png"
      window="$box"
      send_keys Return
    fi
    await_end "$gpid" "$patience"
    gpid=
    [ "$status" = "1" ] || fail "nemotas.exe without its data ($name) ended with status $status, not 1"
    log="$(grep -v '^ALSA lib' "$work/$name.log")"
    for words in "nemotas cannot start: ZUBA.CHR is missing." "キャラクタデータがありません" \
                 "The game needs ZUBA.CHR and ZUBA.STG" "    $played_win" "extract the whole zip first"; do
      case "$log" in *"$words"*) ;; *) fail "the message without data ($name) does not say '$words': $log" ;; esac
    done
    leftover="$(cd "$played" 2>/dev/null && ls | grep -v '^nemotas.exe$' | tr '\n' ' ')"
    [ -z "$leftover" ] || fail "nemotas.exe without its data ($name) left $leftover in $played_win"
  done
  rm -rf "$appdata/nemotas"
fi

# ---- Alt+Enter twice, in a window with Wine's own frame ----
# For the program under a name of its own Wine draws the frame itself, as
# Windows does (its setting Managed=N, as in window_size_test.sh): only then
# has the window a menu that the release of Alt could enter. The captures
# are of the window's picture inside the frame.
mkdir "$work/framed" "$work/framedbin"
cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$work/framed/"
cp "$bin/nemotas.exe" "$work/framedbin/nemotas-framed.exe"
"${wine[@]}" reg add 'HKCU\Software\Wine\AppDefaults\nemotas-framed.exe\X11 Driver' /v Managed /t REG_SZ /d N /f \
  > /dev/null 2>&1 || fail "cannot set up the Wine prefix for a framed window"
(cd "$work/framed" && exec "${wine[@]}" "$work/framedbin/nemotas-framed.exe" > "$work/framed.log" 2>&1) &
gpid=$!
outer() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
await_outer() {
  local deadline=$((SECONDS + $2))
  while [ "$(outer)" != "$1" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  [ "$(outer)" = "$1" ]
}
# Waits up to $2 seconds until the window shows the picture $1 inside its
# frame, the frame measured from the whole window's size each time (it may
# still be given its frame): borders of one width left, right and below, the
# title bar above. Sets $framed, the whole size, and $crop.
await_framed_picture() {
  local deadline=$((SECONDS + $2)) frame_w frame_h
  while :; do
    framed="$(outer)"
    frame_w=$((${framed%x*} - 640 * scale))
    frame_h=$((${framed#*x} - 400 * scale))
    if [ -n "$framed" ] && [ "$frame_w" -gt 0 ] && [ "$frame_h" -gt "$frame_w" ]; then
      crop="$((640 * scale))x$((400 * scale))+$((frame_w / 2))+$((frame_h - frame_w / 2))"
      capture "$work/capture.png" && same_picture "$work/capture.png" "$1" && return 0
    fi
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.25
  done
}
if await_window "$gpid" 60; then
  await_framed_picture "$(expected)" "$patience" ||
    fail "the framed window ($framed) never showed the start screen in its frame (last in $crop)"
  send_keys Up
  await_picture "$(expected UP)" "$patience" || fail "after Up the framed window does not show the screen after UP"
  screen="$(xdpyinfo 2>/dev/null | sed -n 's/ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')"
  send_keys alt+Return
  await_outer "$screen" "$patience" || fail "after Alt+Enter the window is $(outer), not the screen's $screen"
  send_keys alt+Return
  await_outer "$framed" "$patience" || fail "after Alt+Enter twice the window is $(outer), not $framed again"
  send_keys Left
  await_picture "$(expected UP LEFT)" "$patience" ||
    fail "after Alt+Enter twice, Left does not move the piece ($(pixels_differing "$(expected UP LEFT)") pixels differ)"
  # Alt pressed and let go alone: the keys go on reaching the game (in the
  # menu mode the next cursor key would open the window menu instead).
  send_keys alt
  sleep 0.3
  send_keys Right
  await_picture "$(expected UP LEFT RIGHT)" "$patience" ||
    fail "after Alt alone, Right does not move the piece ($(pixels_differing "$(expected UP LEFT RIGHT)") pixels differ)"
  # Space, once: Nemo-chan on the next colour, not the one after it.
  send_keys space
  await_picture "$(expected UP LEFT RIGHT SPACE)" "$patience" ||
    fail "after Space the window does not show the screen after one SPACE ($(pixels_differing "$(expected UP LEFT RIGHT SPACE)") pixels differ)"
  crop=""
  send_keys q
  await_end "$gpid" "$patience"
  gpid=
  [ "$status" = "0" ] || fail "Q ended the framed game with status $status"
else
  fail "no framed window"
fi

# ---- a game controller, through the stand-in for XInput ----
# The program in a folder of its own with the stand-in, which Wine loads
# before its own XInput; the game plays in another folder.
mkdir "$work/padbin" "$work/pad"
cp "$bin/nemotas.exe" "$stub/xinput1_4.dll" "$work/padbin/"
cp "$data/ZUBA.CHR" "$data/ZUBA.STG" "$work/pad/"
# The controller's state: its buttons (hexadecimal), the left stick's x and y (upwards).
pad() { printf '%s\n' "$*" > "$work/pad-state.new" && mv "$work/pad-state.new" "$work/pad-state"; }
pad 0 0 0
(cd "$work/pad" && NEMOTAS_XINPUT_STATE="Z:$work/pad-state" NEMOTAS_WINEDLLOVERRIDES="xinput1_4=n" \
  exec "${wine[@]}" "$work/padbin/nemotas.exe" > "$work/pad.log" 2>&1) &
gpid=$!
if await_window "$gpid" 60 && await_picture "$(expected)" "$patience"; then
  pad 0001 0 0  # the D-pad's up
  await_picture "$(expected UP)" "$patience" ||
    fail "the controller's D-pad up did not move the piece ($(pixels_differing "$(expected UP)") pixels differ)"
  pad 0 -30000 0  # the D-pad let go, the left stick to the left
  await_picture "$(expected UP LEFT)" "$patience" ||
    fail "the controller's left stick did not move the piece ($(pixels_differing "$(expected UP LEFT)") pixels differ)"
  pad 0 0 0
  # Start let go before its second: nothing. The game goes on past the time
  # a held Start would have ended it: it takes the D-pad's right after it.
  pad 0010 0 0
  sleep 0.4  # the press
  pad 0 0 0
  sleep 1  # past the second from the press
  pad 0008 0 0
  await_picture "$(expected UP LEFT RIGHT)" "$patience" ||
    fail "after Start pressed for less than a second the D-pad's right did not move the piece ($(pixels_differing "$(expected UP LEFT RIGHT)") pixels differ)"
  kill -0 "$gpid" 2>/dev/null || fail "Start pressed for less than a second ended the game"
  pad 0 0 0
  # Held: Q.
  pad 0010 0 0
  await_end "$gpid" "$patience" || fail "Start held did not end the game"
  gpid=
  [ "$status" = "0" ] || fail "Start held ended the game with status $status"
  [ -f "$work/pad/ZUBA.SCR" ] || fail "Start held did not save the scores as Q does"
else
  fail "the game with a controller did not show its start screen"
fi

if [ "$failed" -ne 0 ]; then
  cat "$work/game.log" "$work/click.log" "$work/pad.log" "$work/framed.log" 2>/dev/null | grep -v '^ALSA lib' | head -20
  echo "window test: failed"
  exit 1
fi
echo "window test: passed"

# Sourced by the tests that play the game in a window of a virtual X display
# (after tools/measure/xvfb.sh, which gives $work): waiting for the window,
# for a picture in it and for the program's end, typing keys into it, and the
# colours a change of the picture brought.

# Waits up to $2 seconds for the program $1 to show a window (mapped, not
# only made); sets $window.
await_window() {
  local i=0
  window=""
  while [ $i -lt $(($2 * 10)) ]; do
    window="$(xdotool search --onlyvisible --name '^nemotas' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# Types keys into the window $window as the keyboard would (XTEST, to the
# window with the focus: Wine takes no synthetic events), after waiting at
# most ten seconds for the focus.
send_keys() {
  timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
  xdotool key "$@"
}

# Waits up to $2 seconds until a capture of the window (of its part $crop,
# when set; with the rectangle $mask, when set, painted black) equals the
# picture $1, or with a third word "differ" until it differs from it; the
# last capture stays in $work/capture.png.
crop=""
mask=""
await_picture() {
  local i=0 differ
  while [ $i -lt $(($2 * 4)) ]; do
    if import -window "$window" "$work/capture.png" 2>/dev/null &&
       { [ -z "$crop" ] || convert "$work/capture.png" -crop "$crop" +repage "$work/capture.png"; } &&
       { [ -z "$mask" ] || convert "$work/capture.png" -fill black -draw "$mask" "$work/capture.png"; }; then
      differ="$(compare -metric AE "$work/capture.png" "$1" null: 2>&1)"
      if [ -z "${3:-}" ] && [ "$differ" = "0" ]; then return 0; fi
      if [ -n "${3:-}" ] && [ "$differ" != "0" ]; then return 0; fi
    fi
    sleep 0.25
    i=$((i + 1))
  done
  return 1
}

# How many pixels the last capture and the picture $1 differ in.
pixels_differing() {
  compare -metric AE "$work/capture.png" "$1" null: 2>&1
}

# Waits up to $2 seconds for the program $1 to end; its status in $status
# (killed, when it had to be).
await_end() {
  local i=0
  while kill -0 "$1" 2>/dev/null && [ $i -lt $(($2 * 10)) ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1" 2>/dev/null
    status=killed
    return 1
  fi
  wait "$1"
  status=$?
  # The window may take a moment to go after its program: the next game's
  # wait for a window must not find this one.
  i=0
  while [ -n "$(xdotool search --name '^nemotas' 2>/dev/null)" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
  if [ -n "$(xdotool search --name '^nemotas' 2>/dev/null)" ]; then
    status="$status, and its window stayed"
    return 1
  fi
  return 0
}

# The colours of the pixels where the picture $2 differs from $1, one a
# line (#RRGGBB).
changed_colours() {
  compare "$1" "$2" -compose Src -highlight-color white -lowlight-color black "$work/mask.png" 2>/dev/null
  convert "$2" "$work/mask.png" -alpha off -compose CopyOpacity -composite -format %c histogram:info:- |
    sed -n 's/.*,255) #\([0-9A-F]\{6\}\)FF.*/#\1/p' | sort -u
}

# The rectangle of the window at scale $1 where the host writes its lines
# (the game's host line area, the right-hand panel's gap, with room for a
# third row below it), for $mask.
note_mask() {
  echo "rectangle $((418 * $1)),$((164 * $1)) $(((418 + 195) * $1 - 1)),$(((164 + 66) * $1 - 1))"
}

# Checks that the clipboard of the display holds the text $1 (the board's
# code the share key copied), read with xclip where it is there.
check_clipboard() {
  local copied
  if ! command -v xclip >/dev/null; then
    echo "xclip is not there: the clipboard is not read (apt-get install xclip)"
    return 0
  fi
  copied="$(timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r')"
  [ "$copied" = "$1" ] || fail "the clipboard holds '$copied', not $1"
}

# Checks that the picture $2 (the window with a hint over it) differs from
# $1 only in the hint's own colours, and shows its yellow.
check_hint_colours() {
  local colours c
  colours="$(changed_colours "$1" "$2" | tr '\n' ' ')"
  echo "the hint changed pixels to: $colours"
  for c in $colours; do
    case "$c" in
      "#FFFF00" | "#000000" | "#FFFFFF") ;;
      *) fail "the hint changed the picture in a colour of the game's, $c" ;;
    esac
  done
  case " $colours " in *" #FFFF00 "*) ;; *) fail "the hint shows nothing in its yellow" ;; esac
}

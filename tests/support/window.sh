# Sourced by the tests that play the game in a window of a virtual X display
# (after tools/measure/xvfb.sh, which gives $work): waiting for the window,
# for a picture in it, for a hint over it and for the program's end, typing
# keys into it, and the colours a change of the picture brought. Every wait
# is for a condition, up to a limit far beyond a normal run's (a loaded
# machine may take many times as long); $patience seconds where nothing
# slower is said.
patience=30

# Runs the command given after $1 every tenth of a second until it succeeds,
# for at most $1 seconds; fails when it never did.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Whether the window's title is $1.
title_is() {
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

# Waits up to $2 seconds for the program $1 to show a window (mapped, not
# only made); sets $window.
await_window() {
  local deadline=$((SECONDS + $2))
  window=""
  while :; do
    window="$(xdotool search --onlyvisible --name '^nemotas' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Types keys into the window $window as the keyboard would (XTEST, to the
# window with the focus: Wine takes no synthetic events), after waiting at
# most $patience seconds for the focus.
send_keys() {
  timeout "$patience" xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
  xdotool key "$@"
}

# A capture of the window (of its part $crop, when set; with the rectangle
# $mask, when set, painted black) into the file $1; given up after a while
# (import waits for ever for a window that has gone).
crop=""
mask=""
capture() {
  timeout 20 import -window "$window" "$1" 2>/dev/null &&
    { [ -z "$crop" ] || convert "$1" -crop "$crop" +repage "$1"; } &&
    { [ -z "$mask" ] || convert "$1" -fill black -draw "$mask" "$1"; }
}

# Whether the pictures $1 and $2 are the same, pixel for pixel.
same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# Waits up to $2 seconds until a capture of the window equals the picture
# $1, or with a third word "differ" until it differs from it; the last
# capture stays in $work/capture.png.
await_picture() {
  local deadline=$((SECONDS + $2))
  while :; do
    if capture "$work/capture.png"; then
      if same_picture "$work/capture.png" "$1"; then
        [ -z "${3:-}" ] && return 0
      else
        [ -n "${3:-}" ] && return 0
      fi
    fi
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.25
  done
}

# How many pixels the last capture and the picture $1 differ in.
pixels_differing() {
  compare -metric AE "$work/capture.png" "$1" null: 2>&1
}

# Types Q into the window, again every two seconds, until the program $1
# has ended and the window has gone (a program that starts the game, as
# Wine's start does a shortcut, may end before it), at most $patience
# seconds: the game passes over keys typed while it still draws its start
# screen.
q_until_end() {
  local deadline=$((SECONDS + patience)) next=0
  while { kill -0 "$1" 2>/dev/null || xdotool getwindowname "$window" > /dev/null 2>&1; } &&
        [ $SECONDS -lt $deadline ]; do
    if [ $SECONDS -ge $next ]; then
      send_keys q
      next=$((SECONDS + 2))
    fi
    sleep 0.1
  done
}

# Waits up to $2 seconds for the program $1 to end; its status in $status
# (killed, when it had to be).
await_end() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1" 2>/dev/null
    status=killed
    return 1
  fi
  wait "$1"
  status=$?
  # The window may take a moment to go after its program: the next game's
  # wait for a window must not find this one.
  deadline=$((SECONDS + patience))
  while [ -n "$(xdotool search --name '^nemotas' 2>/dev/null)" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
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

# After the hint's key, the window showing the picture $1: waits up to
# $patience seconds for the hint to show (the picture to differ), then until
# the hint's search has had its second (the host's HINT_BUDGET_MS) and the
# picture holds still; the first picture of the hint and the last must
# differ from $1 only in the hint's colours. The last stays in $work/hint.png.
await_hint() {
  local shown
  if ! await_picture "$1" "$patience" differ; then
    fail "the hint's key changed nothing in the picture"
    return 1
  fi
  shown=$SECONDS
  mv "$work/capture.png" "$work/hint.png"
  check_hint_colours "$1" "$work/hint.png"
  while [ $((SECONDS - shown)) -lt "$patience" ]; do
    sleep 0.25
    capture "$work/hint-next.png" || continue
    if same_picture "$work/hint-next.png" "$work/hint.png" && [ $((SECONDS - shown)) -ge 3 ]; then
      check_hint_colours "$1" "$work/hint.png"
      return 0
    fi
    mv "$work/hint-next.png" "$work/hint.png"
  done
  fail "the hint's picture never held still"
  return 1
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

#!/usr/bin/env bash
# The programs' own lines, as a new user meets them:
#
#   messages_test.sh VERSION PROGRAM...
#
# - every PROGRAM answers --version with its name and VERSION (status 0), and
#   --help with its usage (status 0);
# - the desktop game (the first PROGRAM, nemotas) with DISPLAY naming a
#   display that is not there ends with status 1 and a message naming it.
set -uo pipefail
version="$1"
shift
failed=0
fail() { echo "FAILED: $*"; failed=1; }
for program in "$@"; do
  name="$(basename "$program")"
  out="$("$program" --version 2>&1)"
  status=$?
  [ $status -eq 0 ] || fail "$name --version ended with $status"
  [ "$(printf '%s\n' "$out" | head -n 1)" = "$name $version" ] || fail "$name --version said: $out"
  out="$("$program" --help 2>&1)"
  status=$?
  [ $status -eq 0 ] || fail "$name --help ended with $status"
  printf '%s\n' "$out" | grep -q "^usage: $name" || fail "$name --help gave no usage: $(printf '%s\n' "$out" | head -n 2)"
done
game="$1"
out="$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9731 XDG_RUNTIME_DIR=/tmp "$game" 2>&1)"
status=$?
[ $status -eq 1 ] || fail "nemotas on a display that is not there ended with $status"
printf '%s\n' "$out" | grep -q "DISPLAY is :9731" || fail "nemotas on a display that is not there did not name it: $out"
[ "$failed" -eq 0 ] || exit 1
echo "messages test: passed"

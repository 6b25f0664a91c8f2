# Sourced by the tests that run nemotas.exe in a window (after $root, $wine,
# the command of tools/windows/wine.sh, and $xvfb_name are set): a virtual
# display of our own ($DISPLAY, with $work, from tools/measure/xvfb.sh), and
# a Wine session of that display, begun before the test's first program and
# kept by its server until the end (wine.sh --serve): one started before on
# another display ends first. Without the kept server the session would end a
# few seconds after each program, and the test's next program would begin a
# new one, or fail as it starts while the old server ends; a session's start
# (its wineboot) is also what writes the environment its programs find
# %APPDATA% in, and makes that folder. At the end a server without a display
# runs again for the tests that follow.
xvfb_after_cleanup() {
  "${wine[@]}" --end-session
  unset DISPLAY
  "${wine[@]}" --serve
}
# The Unix path of the folder %$1% (APPDATA, LOCALAPPDATA) as the session's
# programs find it, once the session's start has written it and made the
# folder; status 1 after a minute without.
windows_folder() {
  local deadline=$((SECONDS + 60)) windows unix
  while :; do
    windows="$("${wine[@]}" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')"
    unix=""
    case "$windows" in
      [A-Za-z]:\\*) unix="$("${wine[@]}" winepath -u "$windows" 2>/dev/null | tr -d '\r')" ;;
    esac
    if [ -n "$unix" ] && [ -d "$unix" ]; then
      echo "$unix"
      return 0
    fi
    [ $SECONDS -lt $deadline ] || return 1
    echo "%$1% not there yet: '$windows' ('$unix')" >&2
    sleep 1
  done
}
. "$root/tools/measure/xvfb.sh"
"${wine[@]}" --end-session
export DISPLAY=":$n"
"${wine[@]}" --serve

# Sourced by the tests that run nemotas.exe in a window (after $root, $wine,
# the command of tools/windows/wine.sh, and $xvfb_name are set): a virtual
# display of our own ($DISPLAY, with $work, from
# tools/measure/xvfb.sh), and a Wine session of that display: one started
# before on another display ends first, and at the end a server without a
# display runs again for the tests that follow.
xvfb_after_cleanup() {
  "${wine[@]}" --end-session
  "${wine[@]}" --serve
}
. "$root/tools/measure/xvfb.sh"
"${wine[@]}" --end-session
export DISPLAY=":$n"

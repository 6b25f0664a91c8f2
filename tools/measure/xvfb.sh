# Sourced by the scripts that need a virtual X display: a scratch directory
# ($work, named after $xvfb_name when it is set), a display of its own ($n,
# whose number Xvfb picks itself, so that tests and measurements running at
# the same time never share one; its screen $xvfb_screen, by default
# 1920x1080x24) started in the background, and a cleanup on
# exit that ends the game ($gpid, when set), the display and the scratch
# directory, then calls xvfb_after_cleanup when the sourcing script has one.
work=$(mktemp -d "/tmp/nemotas-${xvfb_name:-measure}-XXXXXX")
xpid=
gpid=
cleanup() {
    if [ -n "$gpid" ] && kill -0 "$gpid" 2>/dev/null; then kill -KILL "$gpid" 2>/dev/null || true; fi
    # The display is gone only once its server has ended: a display that
    # starts next must not take the number while this one still goes.
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null || true; fi
    rm -rf "$work"
    if command -v xvfb_after_cleanup >/dev/null 2>&1; then xvfb_after_cleanup; fi
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1920x1080x24}" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xpid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$xpid" 2>/dev/null; then
        echo "$0: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
n="$(head -n 1 "$work/display")"

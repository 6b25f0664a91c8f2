# Sourced by the measuring scripts: a scratch directory ($work), a virtual X
# display of its own ($n) started in the background, and a cleanup on exit
# that ends the game ($gpid, when set), the display and the scratch directory.
work=$(mktemp -d /tmp/nemotas-measure-XXXXXX)
xpid=
gpid=
cleanup() {
    if [ -n "$gpid" ] && kill -0 "$gpid" 2>/dev/null; then kill -KILL "$gpid" 2>/dev/null || true; fi
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display number nobody uses.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ]; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "$0: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done

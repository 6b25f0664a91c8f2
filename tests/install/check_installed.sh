#!/bin/sh
# Checks an installed nemotas under PREFIX (from `cmake --install` or from the
# Debian package) and starts what is there: the runner with the installed
# data, and the launcher, which must find that data and the game beside it.
#
#   check_installed.sh PREFIX BUILD_DIR DESKTOP(ON|OFF) SOLVER(ON|OFF)
set -eu
prefix=$1
build=$2
desktop=$3
solver=$4
work=$(mktemp -d /tmp/nemotas-installed-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed nemotas in $prefix: $*" >&2; exit 1; }

for f in bin/nemotas-headless bin/nemotas-launch; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
[ "$desktop" = OFF ] || [ -x "$prefix/bin/nemotas" ] || fail "bin/nemotas is not installed"
[ "$solver" = OFF ] || [ -x "$prefix/bin/nemotas-solve" ] || fail "bin/nemotas-solve is not installed"
for f in ZUBA.CHR ZUBA.STG; do
    cmp -s "$build/data/$f" "$prefix/share/nemotas/$f" || fail "share/nemotas/$f is not the built one"
done
entry="$prefix/share/applications/nemotas.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=nemotas-launch' "$entry" || fail "the desktop entry does not start nemotas-launch"
grep -qx 'Icon=nemotas' "$entry" || fail "the desktop entry names no nemotas icon"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry" || fail "desktop entry invalid"; fi
set -- "$prefix"/share/metainfo/*.metainfo.xml
[ $# -eq 1 ] && [ -f "$1" ] || fail "not one AppStream metainfo file in share/metainfo"
metainfo=$1
grep -q '<launchable type="desktop-id">nemotas.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "the AppStream metainfo is not valid"; }
fi
for size in 48 96 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/nemotas.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    # The PNG signature, then the width and height of the header chunk.
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [ "$header" = "$expected" ] || fail "the ${size}x${size} icon is not a PNG of that size ($header)"
done

# The installed runner, in a scratch directory with the installed data.
mkdir "$work/play"
cp "$prefix/share/nemotas/ZUBA.CHR" "$prefix/share/nemotas/ZUBA.STG" "$work/play/"
echo "RIGHT SPACE RETURN q" > "$work/keys.txt"
(cd "$work/play" && "$prefix/bin/nemotas-headless" --keys "$work/keys.txt" --screen "$work/screen.png" \
    --state "$work/state.json") || fail "the installed runner ended with status $?"
[ "$(od -An -tx1 -N8 "$work/screen.png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no screen written"
grep -q '"stageNumber": 1' "$work/state.json" || fail "no state of stage 1 written"
[ -f "$work/play/ZUBA.SCR" ] || fail "Q wrote no score file"

# The launcher from the prefix: it copies the installed data into the data
# directory and starts the game there (the runner in its place here).
XDG_DATA_HOME="$work/xdg" NEMOTAS_BIN="$prefix/bin/nemotas-headless" \
    "$prefix/bin/nemotas-launch" --keys "$work/keys.txt" --state "$work/launched.json" ||
    fail "the launcher ended with status $?"
for f in ZUBA.CHR ZUBA.STG; do
    cmp -s "$prefix/share/nemotas/$f" "$work/xdg/nemotas/$f" || fail "the launcher did not copy $f"
done
[ -f "$work/xdg/nemotas/ZUBA.SCR" ] || fail "the launched game wrote no score file in the data directory"
grep -q '"stageNumber": 1' "$work/launched.json" || fail "the launched game wrote no state"
# A data set of its own starts on the shipped stages: the launcher copies the
# stage file under the set's name when it is missing ...
XDG_DATA_HOME="$work/xdg" NEMOTAS_BIN="$prefix/bin/nemotas-headless" \
    "$prefix/bin/nemotas-launch" -- b 2> "$work/set-b.err" ||
    fail "the game on data set B ended with status $?: $(cat "$work/set-b.err")"
cmp -s "$prefix/share/nemotas/ZUBA.STG" "$work/xdg/nemotas/ZUBA_B.STG" ||
    fail "the launcher did not copy the shipped stages to ZUBA_B.STG"
# ... and never over the player's own.
printf 'my own stages\r\n' > "$work/own.STG"
cp "$work/own.STG" "$work/xdg/nemotas/ZUBA_C.STG"
XDG_DATA_HOME="$work/xdg" NEMOTAS_BIN="$prefix/bin/nemotas-headless" \
    "$prefix/bin/nemotas-launch" -- c 2> /dev/null || true
cmp -s "$work/own.STG" "$work/xdg/nemotas/ZUBA_C.STG" || fail "the launcher wrote over the player's own ZUBA_C.STG"
if [ "$desktop" != OFF ]; then
    # Without NEMOTAS_BIN it finds the installed desktop game beside itself.
    out=$(XDG_DATA_HOME="$work/xdg" "$prefix/bin/nemotas-launch" --help) || fail "nemotas-launch --help failed"
    case "$out" in "usage: nemotas "*) ;; *) fail "nemotas-launch did not start the installed game: $out" ;; esac
fi
echo "checked and started the installed game in $prefix"

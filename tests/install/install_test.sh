#!/bin/sh
# Installs the build into a scratch prefix and starts what was installed: the
# runner from the prefix with the installed data, and the launcher, which
# must find that data and the game beside it.
#
#   install_test.sh BUILD_DIR DESKTOP(ON|OFF) SOLVER(ON|OFF)
set -eu
build=$1
desktop=$2
solver=$3
work=$(mktemp -d /tmp/nemotas-install-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }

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
if [ "$desktop" != OFF ]; then
    # Without NEMOTAS_BIN it finds the installed desktop game beside itself.
    out=$(XDG_DATA_HOME="$work/xdg" "$prefix/bin/nemotas-launch" --help) || fail "nemotas-launch --help failed"
    case "$out" in "usage: nemotas "*) ;; *) fail "nemotas-launch did not start the installed game: $out" ;; esac
fi
echo "installed and started from $prefix"

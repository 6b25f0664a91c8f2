#!/bin/sh
# Checks an installed nemotas under PREFIX (from `cmake --install` or from the
# Debian package) and starts what is there: the runner with the installed
# data, and the launcher, which must find that data and the game beside it.
# PROGRAMS is the programs' folder under PREFIX: bin, or games in the package.
#
#   check_installed.sh PREFIX BUILD_DIR DESKTOP(ON|OFF) SOLVER(ON|OFF) PROGRAMS
set -eu
prefix=$1
build=$2
desktop=$3
solver=$4
programs_dir=$5
bin=$prefix/$programs_dir
shipped=$prefix/share/games/nemotas
work=$(mktemp -d /tmp/nemotas-installed-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed nemotas in $prefix: $*" >&2; exit 1; }

programs="nemotas-headless nemotas-launch"
[ "$desktop" = OFF ] || programs="$programs nemotas"
[ "$solver" = OFF ] || programs="$programs nemotas-solve"
for p in $programs; do
    [ -x "$bin/$p" ] || fail "$programs_dir/$p is not installed as a program"
    # Its manual page, compressed, whose title is the program's name.
    page="$prefix/share/man/man6/$p.6.gz"
    [ -f "$page" ] || fail "no manual page share/man/man6/$p.6.gz"
    title=$(gzip -dc "$page" | sed -n 's/^\.TH \([^ ]*\) 6 .*/\1/p' | sed 's/\\-/-/g')
    [ "$title" = "$(echo "$p" | tr '[:lower:]' '[:upper:]')" ] || fail "the manual page of $p is titled '$title'"
done
copyright="$prefix/share/doc/nemotas/copyright"
[ -f "$copyright" ] || fail "no share/doc/nemotas/copyright"
# The MIT licence for everything, its text that of LICENSE, and the fonts' own notice.
licence=$(dirname "$0")/../../LICENSE
sed -n '/^Files: \*$/,/^$/p' "$copyright" > "$work/all-files"
grep -qx 'License: Expat' "$work/all-files" || fail "the copyright's Files: * paragraph is not under License: Expat"
sed -n '/^License: Expat$/,/^$/p' "$work/all-files" | sed -e '1d' -e '/^$/d' -e 's/^ //' -e 's/^\.$//' > "$work/expat"
sed -n '/^Permission is hereby granted/,$p' "$licence" > "$work/licence-text"
cmp -s "$work/expat" "$work/licence-text" || fail "the copyright's Expat text is not the one of LICENSE"
grep -q '^Copyright (c) 2026 nemotas developers$' "$licence" || fail "LICENSE names no copyright of the nemotas developers"
sed -n '/^Files: .*font_glyphs/,/^$/p' "$copyright" > "$work/font-files"
grep -qx 'License: public-domain' "$work/font-files" || fail "the copyright has no public-domain paragraph of the Shinonome glyphs"
grep -q 'Shinonome' "$work/font-files" || fail "the fonts' paragraph does not name the Shinonome fonts"
gzip -t "$prefix/share/doc/nemotas/changelog.gz" || fail "no share/doc/nemotas/changelog.gz"
# The shipped data: every stage file and the pictures of the build, nothing else.
(cd "$build/data" && for f in ZUBA.CHR ZUBA*.STG; do if [ -f "$f" ]; then echo "$f"; fi; done) | sort > "$work/built"
(cd "$shipped" && for f in *; do echo "$f"; done) | sort > "$work/installed"
cmp -s "$work/built" "$work/installed" ||
    fail "share/games/nemotas holds $(tr '\n' ' ' < "$work/installed"), not $(tr '\n' ' ' < "$work/built")"
for f in ZUBA.CHR ZUBA.STG; do grep -qx "$f" "$work/built" || fail "$f was not built"; done
while read -r f; do
    cmp -s "$build/data/$f" "$shipped/$f" || fail "share/games/nemotas/$f is not the built one"
done < "$work/built"
entry="$prefix/share/applications/nemotas.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=nemotas-launch' "$entry" || fail "the desktop entry does not start nemotas-launch"
grep -qx 'Icon=nemotas' "$entry" || fail "the desktop entry names no nemotas icon"
# Its actions start the other shipped sets, each of which the build shipped.
for set in B C; do
    letter=$(echo "$set" | tr '[:upper:]' '[:lower:]')
    grep -qx "Exec=nemotas-launch $letter" "$entry" || fail "the desktop entry has no action for set $set"
    grep -qx "ZUBA_$set.STG" "$work/built" || fail "the desktop entry offers set $set, but ZUBA_$set.STG was not built"
done
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry" || fail "desktop entry invalid"; fi
set -- "$prefix"/share/metainfo/*.metainfo.xml
[ $# -eq 1 ] && [ -f "$1" ] || fail "not one AppStream metainfo file in share/metainfo"
metainfo=$1
grep -q '<launchable type="desktop-id">nemotas.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no MIT project licence"
grep -q '<metadata_license>[A-Za-z0-9.-]*</metadata_license>' "$metainfo" || fail "the metainfo names no metadata licence"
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
cp "$shipped/ZUBA.CHR" "$shipped/ZUBA.STG" "$work/play/"
echo "RIGHT SPACE RETURN q" > "$work/keys.txt"
(cd "$work/play" && "$bin/nemotas-headless" --keys "$work/keys.txt" --screen "$work/screen.png" \
    --state "$work/state.json") || fail "the installed runner ended with status $?"
[ "$(od -An -tx1 -N8 "$work/screen.png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no screen written"
grep -q '"stageNumber": 1' "$work/state.json" || fail "no state of stage 1 written"
[ -f "$work/play/ZUBA.SCR" ] || fail "Q wrote no score file"

# The launcher from the prefix: it copies the shipped files into the data
# directory and starts the game there (the runner in its place here).
XDG_DATA_HOME="$work/xdg" NEMOTAS_BIN="$bin/nemotas-headless" \
    "$bin/nemotas-launch" --keys "$work/keys.txt" --state "$work/launched.json" ||
    fail "the launcher ended with status $?"
while read -r f; do
    cmp -s "$shipped/$f" "$work/xdg/nemotas/$f" || fail "the launcher did not copy $f"
done < "$work/built"
[ -f "$work/xdg/nemotas/ZUBA.SCR" ] || fail "the launched game wrote no score file in the data directory"
grep -q '"stageNumber": 1' "$work/launched.json" || fail "the launched game wrote no state"
# A data set that ships no stage file starts on the standard stages.
set_file=$(for c in Z Y X W V U T S R Q P; do grep -qx "ZUBA_$c.STG" "$work/built" || { echo "ZUBA_$c.STG"; break; }; done)
set_word=$(echo "$set_file" | sed 's/ZUBA_\(.\)\.STG/\1/' | tr '[:upper:]' '[:lower:]')
XDG_DATA_HOME="$work/xdg" NEMOTAS_BIN="$bin/nemotas-headless" \
    "$bin/nemotas-launch" -- "$set_word" 2> "$work/set.err" ||
    fail "the game on data set $set_word ended with status $?: $(cat "$work/set.err")"
cmp -s "$shipped/ZUBA.STG" "$work/xdg/nemotas/$set_file" ||
    fail "the launcher did not copy the shipped stages to $set_file"
if [ "$desktop" != OFF ]; then
    # Without NEMOTAS_BIN it finds the installed desktop game beside itself.
    out=$(XDG_DATA_HOME="$work/xdg" "$bin/nemotas-launch" --help) || fail "nemotas-launch --help failed"
    printf '%s\n' "$out" | grep -q '^usage: nemotas \[' || fail "nemotas-launch did not start the installed game: $out"
fi
echo "checked and started the installed game in $prefix"

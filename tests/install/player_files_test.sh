#!/bin/sh
# A player's files and `cmake --install BUILD --prefix ~/.local`, in a fresh
# home: the data directory ~/.local/share/nemotas holds the player's own
# stages (changed), an older version's copy of the standard stages as
# ZUBA_B.STG and scores. Neither the install nor the launcher after it nor a
# re-install over files the player changed since replaces any of them; the
# launcher adds only the shipped files that were missing.
#
#   player_files_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d /tmp/nemotas-player-files-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "player files test: $*" >&2; exit 1; }

home=$work/home
prefix=$home/.local
data=$home/.local/share/nemotas
mkdir -p "$data"
sed 's/First Reflection/My Reflection/' "$build/data/ZUBA.STG" > "$data/ZUBA.STG"
cmp -s "$data/ZUBA.STG" "$build/data/ZUBA.STG" && fail "the player's stages are the shipped ones"
cp "$build/data/ZUBA.STG" "$data/ZUBA_B.STG"
printf 'my scores\r\n' > "$data/ZUBA.SCR"

# Every file of the data directory with its checksum.
snapshot() { (cd "$data" && for f in *; do echo "$f $(cksum < "$f")"; done) > "$1"; }
install() {
    HOME=$home cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "the install failed"; }
    # No file of the install goes into the data directory.
    if grep -F "$data" "$work/install.log"; then fail "the install wrote into the data directory"; fi
}
launch() {
    env -u XDG_DATA_HOME HOME="$home" NEMOTAS_BIN=true "$prefix/bin/nemotas-launch" ||
        fail "the launcher ended with status $?"
}

snapshot "$work/before"
install
snapshot "$work/installed"
diff "$work/before" "$work/installed" || fail "the install changed the data directory"

# The launcher adds the missing shipped files and keeps the player's.
launch
snapshot "$work/launched"
for f in "$prefix"/share/games/nemotas/*; do
    name=$(basename "$f")
    if grep -q "^$name " "$work/before"; then
        grep -qx "$(grep "^$name " "$work/before")" "$work/launched" || fail "the launcher replaced the player's $name"
    else
        cmp -s "$f" "$data/$name" || fail "the launcher did not copy the missing $name"
    fi
done
{ ls "$prefix/share/games/nemotas"; cut -d' ' -f1 "$work/before"; } | sort -u > "$work/expected-names"
cut -d' ' -f1 "$work/launched" | sort > "$work/launched-names"
diff "$work/expected-names" "$work/launched-names" > /dev/null ||
    fail "the data directory holds $(tr '\n' ' ' < "$work/launched-names"), not the shipped and the player's files"

# The player changes the pictures the launcher copied; a re-install (with
# the shipped files newer, as after a new build) keeps every file of theirs.
printf 'my pictures\r\n' > "$data/ZUBA.CHR"
snapshot "$work/changed"
find "$prefix/share/games/nemotas" -type f -exec touch -d '+1 hour' {} +
install
grep -q "Installing: $prefix/share/games/nemotas/ZUBA.STG" "$work/install.log" ||
    fail "the re-install did not install the shipped stages again: $(cat "$work/install.log")"
snapshot "$work/reinstalled"
diff "$work/changed" "$work/reinstalled" || fail "the re-install changed the player's files"
launch
snapshot "$work/relaunched"
diff "$work/changed" "$work/relaunched" || fail "the launcher after the re-install changed the player's files"
echo "player files test: the install, the launcher and the re-install kept every file of the player's"

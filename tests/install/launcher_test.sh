#!/bin/sh
# The launcher's copies into the data directory: from a small shipped folder
# (the pictures, the standard stages, the stages of set B and a file that
# does not ship) it copies every shipped file the data directory lacks and
# nothing over the player's own, and a set that ships no stages gets the
# standard ones under its name. The game is a stub that notes where it ran.
#
#   launcher_test.sh LAUNCHER
set -eu
launcher=$1
work=$(mktemp -d /tmp/nemotas-launcher-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

shipped=$work/shipped
mkdir "$shipped"
for f in ZUBA.CHR ZUBA.STG ZUBA_B.STG NOTES.TXT; do printf 'shipped %s\r\n' "$f" > "$shipped/$f"; done
cat > "$work/game" <<'EOF'
#!/bin/sh
pwd > "$GAME_RAN"
printf '%s|' "$@" >> "$GAME_RAN"
EOF
chmod +x "$work/game"

# Writes DIR/FILE for each FILE=WHAT of the list: WHAT is "own" (the player's
# own bytes) or shipped:NAME (a copy of that shipped file).
fill() {
    for item in $2; do
        file=${item%%=*}
        what=${item#*=}
        case $what in
            own) printf 'own %s\r\n' "$file" > "$1/$file" ;;
            shipped:*) cp "$shipped/${what#shipped:}" "$1/$file" ;;
        esac
    done
}

# Each case: its name; the data directory before (FILE=WHAT ...); the
# launcher's arguments, separated by commas; the data directory after.
all_shipped="ZUBA.CHR=shipped:ZUBA.CHR ZUBA.STG=shipped:ZUBA.STG ZUBA_B.STG=shipped:ZUBA_B.STG"
while IFS='|' read -r name before arguments after; do
    [ -n "$name" ] || continue
    xdg=$work/case/xdg
    dir=$xdg/nemotas
    rm -rf "$work/case"
    mkdir -p "$dir"
    fill "$dir" "$before"
    mkdir "$work/case/expected"
    fill "$work/case/expected" "$after"
    old_ifs=$IFS
    IFS=,
    # shellcheck disable=SC2086 # the commas split the arguments
    set -- $arguments
    IFS=$old_ifs
    status=0
    GAME_RAN=$work/case/ran XDG_DATA_HOME=$xdg NEMOTAS_BIN=$work/game NEMOTAS_SHIPPED_DATA=$shipped \
        bash "$launcher" "$@" 2> "$work/case/err" || status=$?
    problem=""
    if [ $status -ne 0 ]; then
        problem="status $status: $(cat "$work/case/err")"
    elif ! diff -r "$work/case/expected" "$dir" > "$work/case/diff"; then
        problem="the data directory differs: $(cat "$work/case/diff")"
    elif [ "$(sed -n 1p "$work/case/ran")" != "$dir" ]; then
        problem="the game ran in $(sed -n 1p "$work/case/ran"), not in the data directory"
    else
        passed=$(sed -n 2p "$work/case/ran")
        expected_arguments=$(printf '%s|' "$@")
        [ "$passed" = "$expected_arguments" ] || problem="the game got '$passed', not '$expected_arguments'"
    fi
    if [ -n "$problem" ]; then
        echo "launcher: $name: $problem" >&2
        failures=$((failures + 1))
    fi
done <<EOF
a new player gets every shipped file|||$all_shipped
the player's own files stay, what is missing is copied|ZUBA.STG=own ZUBA_B.STG=own ZUBA.SCR=own||ZUBA.CHR=shipped:ZUBA.CHR ZUBA.STG=own ZUBA_B.STG=own ZUBA.SCR=own
an older version's copy of the standard stages as ZUBA_B.STG stays|ZUBA_B.STG=shipped:ZUBA.STG|b|ZUBA.CHR=shipped:ZUBA.CHR ZUBA.STG=shipped:ZUBA.STG ZUBA_B.STG=shipped:ZUBA.STG
set B plays its shipped stages||--,b|$all_shipped
a set that ships no stages starts on the standard ones||c|$all_shipped ZUBA_C.STG=shipped:ZUBA.STG
the set's word is the first after the options, made a capital||--mute, x y|$all_shipped ZUBA_X.STG=shipped:ZUBA.STG
a set's own stages stay|ZUBA_7.STG=own|7|$all_shipped ZUBA_7.STG=own
a word that names no set makes no stage file||%|$all_shipped
EOF

# A copy has the permissions of a file the game writes: the umask's.
rm -rf "$work/modes"
(umask 022 && GAME_RAN=$work/modes-ran XDG_DATA_HOME=$work/modes NEMOTAS_BIN=$work/game \
    NEMOTAS_SHIPPED_DATA=$shipped bash "$launcher")
mode=$(stat -c %a "$work/modes/nemotas/ZUBA.STG")
if [ "$mode" != 644 ]; then
    echo "launcher: a copy under umask 022 has the mode $mode, not 644" >&2
    failures=$((failures + 1))
fi

# The data directory may never be the shipped folder, which an install
# replaces: the launcher refuses it and copies nothing.
mkdir -p "$work/same/games"
cp -R "$shipped" "$work/same/games/nemotas"
rm "$work/same/games/nemotas/ZUBA_B.STG"
if GAME_RAN=$work/same/ran XDG_DATA_HOME=$work/same/games NEMOTAS_BIN=$work/game \
    NEMOTAS_SHIPPED_DATA=$work/same/games/nemotas bash "$launcher" b 2> /dev/null; then
    echo "launcher: the data directory as the shipped folder was not refused" >&2
    failures=$((failures + 1))
fi
if [ -e "$work/same/ran" ] || [ -e "$work/same/games/nemotas/ZUBA_B.STG" ]; then
    echo "launcher: the data directory as the shipped folder: the game ran or a file was copied" >&2
    failures=$((failures + 1))
fi

# --help and --version touch nothing: no data directory is made, and the
# game is asked for its own lines.
for option in --help --version; do
    rm -rf "$work/asked"
    mkdir "$work/asked"
    if ! GAME_RAN=$work/asked/ran XDG_DATA_HOME=$work/asked/xdg NEMOTAS_BIN=$work/game \
        NEMOTAS_SHIPPED_DATA=$shipped bash "$launcher" "$option" > "$work/asked/out"; then
        echo "launcher: $option ended with a failure" >&2
        failures=$((failures + 1))
    fi
    if [ -e "$work/asked/xdg" ]; then
        echo "launcher: $option made the data directory" >&2
        failures=$((failures + 1))
    fi
    if [ "$(sed -n 2p "$work/asked/ran" 2>/dev/null)" != "$option|" ]; then
        echo "launcher: $option was not handed to the game" >&2
        failures=$((failures + 1))
    fi
done

[ $failures -eq 0 ] || exit 1
echo "launcher: every case copied what was missing and nothing else"

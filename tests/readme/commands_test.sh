#!/bin/sh
# Runs the README's commands as a reader would, with this build in place of
# build/, so that a program moved or renamed leaves no stale command behind:
#   - every line of a code block that starts a program of the build tree (a
#     line starting with build/), from a scratch folder;
#   - every code block under the line "<!-- readme_commands runs this block as
#     it stands -->", whole, as one script (set -e), in a scratch folder that
#     stands for the clone's root (build/ in it is this build).
#
#   commands_test.sh README BUILD_DIR
set -eu
readme=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nemotas-readme-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
ln -s "$build" "$scratch/build"

commands=$(awk '/^```/ { inside = !inside; next } inside && /^build\// { print }' "$readme")
[ -n "$commands" ] || { echo "readme test: no build/ command found in $readme" >&2; exit 1; }
echo "$commands" | while IFS= read -r line; do
    # shellcheck disable=SC2086  # the README's words, split as a shell would
    (cd "$scratch" && sh -c "$line" > /dev/null) || { echo "readme test: \"$line\" ended with status $?" >&2; exit 1; }
    echo "ran: $line"
done

# The whole blocks, each written to a script of its own.
awk -v dir="$scratch" '
    /^<!-- readme_commands runs this block as it stands -->$/ { marked = 1; next }
    /^```/ { if (inside) { inside = 0; close(file) } else if (marked) { inside = 1; n++; file = dir "/block" n ".sh" }
             marked = 0; next }
    inside { print > file; next }
    NF { marked = 0 }
' "$readme"
ls "$scratch"/block*.sh > /dev/null 2>&1 || { echo "readme test: no block marked to run in $readme" >&2; exit 1; }
for block in "$scratch"/block*.sh; do
    (cd "$scratch" && sh -e "$block" > "$block.out" 2>&1) ||
        { echo "readme test: this block failed:" >&2; cat "$block" "$block.out" >&2; exit 1; }
    echo "ran the block: $(head -n 1 "$block") ..."
done

#!/bin/sh
# Runs every command of the README's code blocks that starts a program of the
# build tree (a line starting with build/), with this build in place of
# build/: a program moved or renamed leaves no stale command behind.
#
#   commands_test.sh README BUILD_DIR
set -eu
readme=$1
build=$2
commands=$(awk '/^```/ { inside = !inside; next } inside && /^build\// { print }' "$readme")
[ -n "$commands" ] || { echo "readme test: no build/ command found in $readme" >&2; exit 1; }
echo "$commands" | while IFS= read -r line; do
    run=$(echo "$line" | sed "s|build/|$build/|g")
    # shellcheck disable=SC2086  # the README's words, split as a shell would
    sh -c "$run" > /dev/null || { echo "readme test: \"$line\" ended with status $?" >&2; exit 1; }
    echo "ran: $line"
done

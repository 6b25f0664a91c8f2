#!/usr/bin/env bash
# The command-line programs in a console: their UTF-8 messages, the game's
# Japanese ones too, read right, and the console has its code page back
# when they end.
#
#   console_test.sh WINDOWS_BIN STAGE_FILE
#
# The console is Wine's, on a terminal of our own (script(1) gives one),
# under a UTF-8 locale so that what the console shows reaches us as UTF-8.
# The Wine prefix is NEMOTAS_WINEPREFIX (tools/windows/wine.sh).
set -uo pipefail
bin="$(realpath "$1")"
stages="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
wine="$here/../../tools/windows/wine.sh"
command -v script >/dev/null || { echo "$0: script is missing (apt-get install bsdutils)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# What the console shows of a command line of cmd, its cursor codes taken out.
in_console() {
  (cd "$work" && LC_ALL=C.UTF-8 timeout 120 script -qec "bash '$wine' cmd /c '$1'" /dev/null < /dev/null 2>&1) |
    sed -e 's/\x1b\[[0-9;?]*[a-zA-Z]/ /g' -e 's/\r//g'
}
windows_path() { bash "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Without its data the runner ends with the game's message; chcp then tells
# the code page the console is left in.
headless="$(windows_path "$bin/nemotas-headless.exe")"
before="$(in_console "chcp")"
shown="$(in_console "$headless & chcp")"
echo "$shown"
case "$shown" in *"キャラクタデータがありません"*) ;; *) fail "the runner's Japanese message does not read right: $shown" ;; esac
page() { sed -n 's/.*Active code page: *\([0-9]*\).*/\1/p' <<< "$1" | tail -n 1; }
[ -n "$(page "$before")" ] && [ "$(page "$shown")" = "$(page "$before")" ] ||
  fail "the console is left in code page $(page "$shown"), not its own $(page "$before")"

# The solver's lines, written as it goes, all come out.
cp "$stages" "$work/ZUBA.STG"
shown="$(in_console "$(windows_path "$bin/nemotas-solve.exe") ZUBA.STG 1")"
echo "$shown"
grep -q 'stage 1 .*: solvable in [0-9]* moves' <<< "$shown" || fail "the solver's answer did not come out: $shown"

if [ "$failed" -ne 0 ]; then
  echo "console test: failed"
  exit 1
fi
echo "console test: passed"

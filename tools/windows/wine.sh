#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, quietly and without Wine's
# offers to install .NET and a browser engine:
#
#   tools/windows/wine.sh PROGRAM.exe [ARGS...]
#   tools/windows/wine.sh --init          make the Wine prefix and wait until it is ready
#   tools/windows/wine.sh --end-session   end every program of the prefix and its wineserver
#
# Wine starts the desktop of a prefix's session with the X display of the
# first program of the session: a window can only open in a session begun
# with a display, so whatever opens one ends the session first (as a
# session begun by a runner without a display has no window system).
#
# The Wine prefix is NEMOTAS_WINEPREFIX, else WINEPREFIX, else Wine's own default.
set -euo pipefail
if [ -n "${NEMOTAS_WINEPREFIX:-}" ]; then export WINEPREFIX="$NEMOTAS_WINEPREFIX"; fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
command -v wine >/dev/null || { echo "$0: wine is missing (apt-get install wine wine64)" >&2; exit 2; }
if [ "${1:-}" = "--init" ]; then
  if [ -n "${WINEPREFIX:-}" ]; then mkdir -p "$WINEPREFIX"; fi
  wineboot -i > /dev/null 2>&1
  exec wineserver -w
fi
if [ "${1:-}" = "--end-session" ]; then
  wineserver -k > /dev/null 2>&1 || true
  exec wineserver -w
fi
exec wine "$@"

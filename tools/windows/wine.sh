#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, quietly and without Wine's
# offers to install .NET and a browser engine:
#
#   tools/windows/wine.sh PROGRAM.exe [ARGS...]
#   tools/windows/wine.sh --init          make the Wine prefix, wait until it is ready, then --serve
#   tools/windows/wine.sh --serve         keep a wineserver running until --end-session
#   tools/windows/wine.sh --end-session   end every program of the prefix and its wineserver
#
# A wineserver ends a few seconds after its last program; a program that
# starts just then fails. Tests that start many programs in a row keep one
# server running (--serve) and end it when they are done.
#
# Wine starts the desktop of a prefix's session with the X display of the
# first program of the session: a window can only open in a session begun
# with a display, so whatever opens one ends the session first (as a
# session begun by a runner without a display has no window system).
#
# The Wine prefix is NEMOTAS_WINEPREFIX, else WINEPREFIX, else Wine's own default.
# NEMOTAS_WINEDLLOVERRIDES adds DLL load orders of a test's own (as
# "xinput1_4=n" for a stand-in beside the program, or "xinput1_4=d" for none).
set -euo pipefail
if [ -n "${NEMOTAS_WINEPREFIX:-}" ]; then export WINEPREFIX="$NEMOTAS_WINEPREFIX"; fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=${NEMOTAS_WINEDLLOVERRIDES:+;$NEMOTAS_WINEDLLOVERRIDES}"
command -v wine >/dev/null || { echo "$0: wine is missing (apt-get install wine wine64)" >&2; exit 2; }
if [ "${1:-}" = "--init" ]; then
  if [ -n "${WINEPREFIX:-}" ]; then mkdir -p "$WINEPREFIX"; fi
  # A server kept by an earlier run that was cut off would never end.
  wineserver -k > /dev/null 2>&1 || true
  wineboot -i > /dev/null 2>&1
  wineserver -w
  set -- --serve
fi
if [ "${1:-}" = "--serve" ]; then
  # Detached from our output, which a test runner waits to see closed. The
  # session's own programs (services, devices) start with its first program
  # and keep that program's output open for as long as the server runs: they
  # are started here too, so that they hold no test's output.
  wineserver -p < /dev/null > /dev/null 2>&1 || true
  wine wineboot < /dev/null > /dev/null 2>&1 || true
  exit 0
fi
if [ "${1:-}" = "--end-session" ]; then
  wineserver -k > /dev/null 2>&1 || true
  exec wineserver -w
fi
exec wine "$@"

#!/usr/bin/env bash
# nemotas.exe --help gives the game controller's buttons as the desktop's
# nemotas --help does, both from the one key table:
#
#   usage_test.sh WINDOWS_NEMOTAS NATIVE_NEMOTAS
#
# WINDOWS_NEMOTAS runs nemotas.exe under Wine, NATIVE_NEMOTAS is the SDL build's.
set -uo pipefail
controllers() { tr -d '\r' | sed -n '/^Game controllers:/,/^Sound/{/^Sound/!p}'; }
windows="$("$1" --help 2>/dev/null | controllers)"
native="$("$2" --help 2>/dev/null | controllers)"
if [ -z "$native" ]; then
  echo "FAILED: the desktop's usage names no game controller buttons"
  exit 1
fi
if [ "$windows" != "$native" ]; then
  printf 'FAILED: nemotas.exe --help gives the controllers as\n%s\nnot as the desktop does:\n%s\n' "$windows" "$native"
  exit 1
fi
printf 'usage test: passed\n%s\n' "$windows"

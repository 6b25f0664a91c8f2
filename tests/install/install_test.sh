#!/bin/sh
# Installs the build into a scratch prefix with `cmake --install` and checks
# what was installed.
#
#   install_test.sh BUILD_DIR DESKTOP(ON|OFF) SOLVER(ON|OFF)
set -eu
here=$(dirname "$0")
work=$(mktemp -d /tmp/nemotas-install-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
cmake --install "$1" --prefix "$work/prefix" > "$work/install.log" ||
    { cat "$work/install.log" >&2; echo "install test: install failed" >&2; exit 1; }
sh "$here/check_installed.sh" "$work/prefix" "$1" "$2" "$3" bin

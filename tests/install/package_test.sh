#!/bin/sh
# Makes the Debian package of the build with CPack, checks its control data,
# unpacks it with dpkg-deb -x and checks and starts what it holds.
#
#   package_test.sh BUILD_DIR DESKTOP(ON|OFF) SOLVER(ON|OFF) VERSION
set -eu
here=$(dirname "$0")
build=$1
version=$4
work=$(mktemp -d /tmp/nemotas-package-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" -D CPACK_OUTPUT_FILE_PREFIX="$work/out" \
    > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/out/nemotas_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

[ "$(dpkg-deb -f "$deb" Package)" = nemotas ] || fail "the package is not named nemotas"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
# The dependencies, computed from the programs' shared libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
    echo "$depends" | grep -q "\\b$library (>=" || fail "Depends lacks $library: $depends"
done
[ "$2" = OFF ] || echo "$depends" | grep -q 'libsdl2-2.0-0 (>=' || fail "Depends lacks SDL2: $depends"
# Everything under /usr.
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' > "$work/outside" || true
[ ! -s "$work/outside" ] || fail "files outside /usr: $(cat "$work/outside")"

dpkg-deb -x "$deb" "$work/root"
sh "$here/check_installed.sh" "$work/root/usr" "$build" "$2" "$3"
echo "package $(basename "$deb") unpacked and started; Depends: $depends"

#!/bin/sh
# Makes the Debian package of the build with CPack, checks its control data,
# has lintian check it (no error, no warning), unpacks it with dpkg-deb -x
# and checks and starts what it holds.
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

# Debian's checks of a package. Its informational tags are left: the
# hardening ones (fortified functions, bindnow) come from the build's flags,
# which tools/package.sh takes from dpkg-buildflags.
lintian --fail-on error,warning --display-level '>=warning' "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }

dpkg-deb -x "$deb" "$work/root"
# The changelog's newest entry is this version, of the release date.
changelog=$work/changelog
gzip -dc "$work/root/usr/share/doc/nemotas/changelog.gz" > "$changelog"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not of $version: $(dpkg-parsechangelog -l "$changelog" -S Version)"
changed=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%Y-%m-%d)
grep -q "<release version=\"$version\" date=\"$changed\"/>" "$work/root/usr/share/metainfo/"*.metainfo.xml ||
    fail "the changelog's date $changed is not the release date of the metadata"
sh "$here/check_installed.sh" "$work/root/usr" "$build" "$2" "$3" games
echo "package $(basename "$deb") unpacked and started; Depends: $depends"

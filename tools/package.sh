#!/usr/bin/env bash
# Builds the Debian package: a build in build-package/, then CPack's
# nemotas_VERSION_ARCH.deb in build-package/package/ (tools/package.cmake),
# checked by lintian. The build type is the tested one, RelWithDebInfo (-O2),
# with the compiler and linker flags Debian builds its packages with
# (dpkg-buildflags: the hardening flags); CPack strips the programs.
#
#   tools/package.sh        (CMAKE_BUILD_PARALLEL_LEVEL=N for N jobs, default one a core)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-package"
bash "$root/tools/install-deps.sh" --package
# CMake reads no CPPFLAGS: the preprocessor's flags go with the compiler's.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" > /dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target nemotas_installable
rm -f "$build"/package/*.deb
(cd "$build" && cpack --config CPackConfig.cmake > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb="$(ls "$build"/package/nemotas_*.deb)"
status=0
lintian --fail-on error,warning --display-level '>=warning' "$deb" > "$build/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$build/lintian.log" >&2 || true
if [ $status -ne 0 ]; then
  echo "nemotas: lintian reports errors or warnings on $deb" >&2
  exit 1
fi
echo "nemotas: the package is $deb"

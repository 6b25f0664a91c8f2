#!/usr/bin/env bash
# Builds the Debian package: a build in build-package/, then CPack's
# nemotas_VERSION_ARCH.deb in build-package/package/ (tools/package.cmake).
# The build type is the tested one, RelWithDebInfo (-O2, as Debian builds
# its packages); CPack strips the programs.
#
#   tools/package.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-package"
bash "$root/tools/install-deps.sh" --package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" --target nemotas_installable
rm -f "$build"/package/*.deb
(cd "$build" && cpack --config CPackConfig.cmake > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb="$(ls "$build"/package/nemotas_*.deb)"
echo "nemotas: the package is $deb"

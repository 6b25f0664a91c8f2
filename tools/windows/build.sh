#!/usr/bin/env bash
# Builds nemotas for 64-bit Windows with Debian's MinGW-w64 and packs
# WINDOWS_BUILD/nemotas-windows.zip:
#
#   tools/windows/build.sh [NATIVE_BUILD [WINDOWS_BUILD]]   (defaults: build, build-windows)
#
# The font tables and the data files are made by native tools: the native
# build NATIVE_BUILD is configured when it has no cache yet, and its targets
# nemotas_text_tables and nemotas_data are built. Then the cross compiler
# (g++-mingw-w64-x86-64-posix) builds nemotas.exe, nemotas-headless.exe and
# nemotas-solve.exe, statically linked, and the zip holds them with
# ZUBA.CHR, the stage files ZUBA.STG, ZUBA_B.STG and ZUBA_C.STG, README.txt
# and LICENSE.txt. Beside it, where Debian's NSIS is there (makensis), the
# installer WINDOWS_BUILD/nemotas-setup.exe of the same files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="$(realpath -m "${1:-$root/build}")"
windows="$(realpath -m "${2:-$root/build-windows}")"
jobs="$(nproc)"

command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  { echo "$0: x86_64-w64-mingw32-g++-posix is missing (apt-get install g++-mingw-w64-x86-64-posix)" >&2; exit 2; }
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_TESTS=OFF > /dev/null
fi
cmake --build "$native" -j"$jobs" --target nemotas_text_tables nemotas_data

# RelWithDebInfo as the native build (GCC 12's -O3 warns falsely of
# overlapping copies in std::string), warnings as errors.
cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEMOTAS_DESKTOP=OFF -DNEMOTAS_TESTS=OFF -DNEMOTAS_WERROR=ON \
  -DNEMOTAS_NATIVE_BUILD="$native" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$windows/bin" > /dev/null
cmake --build "$windows" -j"$jobs" --target nemotas nemotas-headless nemotas-solve

# The zip: one folder of its own, so that unpacking it makes no mess.
stage="$windows/zip/nemotas"
rm -rf "$windows/zip"
mkdir -p "$stage"
for exe in nemotas nemotas-headless nemotas-solve; do
  cp "$windows/bin/$exe.exe" "$stage/"
  x86_64-w64-mingw32-strip "$stage/$exe.exe"
done
cp "$native/data/ZUBA.CHR" "$native/data/ZUBA.STG" "$native/data/ZUBA_B.STG" "$native/data/ZUBA_C.STG" "$stage/"
# README.txt and the licence with Windows line ends, as Notepad shows any.
sed '/^## \(BEGIN\|END\) key list/d; s/$/\r/' "$root/tools/windows/README.txt" > "$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
rm -f "$windows/nemotas-windows.zip"
(cd "$windows/zip" && cmake -E tar cf "$windows/nemotas-windows.zip" --format=zip nemotas)
echo "nemotas: $windows/nemotas-windows.zip ($(stat -c %s "$windows/nemotas-windows.zip") bytes)"

# The installer, of the same files (tools/windows/nemotas.nsi), where
# Debian's NSIS is there.
setup="$windows/nemotas-setup.exe"
rm -f "$setup"
if ! command -v makensis >/dev/null; then
  echo "nemotas: no installer: makensis is missing (apt-get install nsis); the zip is built"
  exit 0
fi
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")"
files="$windows/installer-files.nsh"
{
  echo "; The files of the installer, written by tools/windows/build.sh."
  echo "!ifdef INSTALL_FILES"
  for f in "$stage"/*; do echo "File \"$f\""; done
  echo "!else"
  for f in "$stage"/*; do echo "Delete \"\$INSTDIR\\$(basename "$f")\""; done
  echo "!endif"
} > "$files"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  -DICON="$native/icons/nemotas.ico" -DOUTFILE="$setup" "$root/tools/windows/nemotas.nsi" > "$windows/makensis.log" 2>&1 ||
  { cat "$windows/makensis.log" >&2; echo "$0: makensis failed" >&2; exit 1; }
echo "nemotas: $setup ($(stat -c %s "$setup") bytes)"

#!/usr/bin/env bash
# What nemotas.exe carries besides its code, read back from the program with
# the MinGW binutils:
#
#   resources_test.sh NEMOTAS_EXE ICO VERSION
#
# - The icon: one icon group with every picture of ICO (the native build's
#   icons/nemotas.ico, drawn from ZUBA.CHR), each of 32 bits a pixel.
# - The version information: VERSION (the project's) as the file's and the
#   product's version, in numbers and in text.
# - The manifest: well-formed XML, aware of each monitor's DPI (PerMonitorV2,
#   the system's DPI where that is unknown).
# - XInput is not among the libraries the system loads with the program: it
#   is loaded while running, so that a system without it still starts it.
set -uo pipefail
exe="$1"
ico="$2"
version="$3"
prefix=x86_64-w64-mingw32
for tool in $prefix-windres $prefix-objdump; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install binutils-mingw-w64-x86-64)" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

"$prefix-windres" -i "$exe" -O rc > "$work/resources.rc" 2>/dev/null || { echo "FAILED: cannot read the resources of $exe"; exit 1; }

# The icon group and its pictures: as many as the icon file has (its bytes 4 and 5).
pictures="$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')"
groups="$(grep -c 'RT_GROUP_ICON' "$work/resources.rc")"
[ "$groups" = "1" ] || fail "$groups icon groups, not 1"
grep -q "Has $pictures elements" "$work/resources.rc" || fail "the icon group does not hold the $pictures pictures of $ico"
[ "$(grep -c 'RT_ICON \*/' "$work/resources.rc")" = "$pictures" ] || fail "not $pictures icon pictures"
# Each picture of 32 bits a pixel, as its entry says: a PNG with alpha
# (colour type 6) or a bitmap of 32 bits (Wine shows a PNG of 24 bits with
# red and blue swapped).
for i in $(seq 0 $((pictures - 1))); do
  at="$(od -An -tu4 -j$((6 + 16 * i + 12)) -N4 "$ico" | tr -d ' ')"
  if [ "$(od -An -tx1 -j"$at" -N4 "$ico" | tr -d ' ')" = "89504e47" ]; then
    type="$(od -An -tu1 -j$((at + 25)) -N1 "$ico" | tr -d ' ')"
    [ "$type" = "6" ] || fail "icon picture $i is a PNG of colour type $type, not 6 (red, green, blue, alpha)"
  else
    bits="$(od -An -tu2 -j$((at + 14)) -N2 "$ico" | tr -d ' ')"
    [ "$bits" = "32" ] || fail "icon picture $i is a bitmap of $bits bits a pixel, not 32"
  fi
done

# The version, as numbers and as text.
IFS=. read -r major minor patch <<< "$version"
numbers="$major, $minor, $patch, 0"
grep -q "FILEVERSION $numbers\$" "$work/resources.rc" || fail "FILEVERSION is not $numbers: $(grep FILEVERSION "$work/resources.rc")"
grep -q "PRODUCTVERSION $numbers\$" "$work/resources.rc" || fail "PRODUCTVERSION is not $numbers"
grep -q "VALUE \"FileVersion\", \"$version\"" "$work/resources.rc" || fail "the FileVersion text is not $version"
grep -q "VALUE \"ProductVersion\", \"$version\"" "$work/resources.rc" || fail "the ProductVersion text is not $version"
grep -q "VALUE \"OriginalFilename\", \"nemotas.exe\"" "$work/resources.rc" || fail "no OriginalFilename nemotas.exe"

# The manifest: the text of resource 1 of type 24, its strings unquoted.
sed -n '/^1 24 \/\* RT_MANIFEST \*\//,/^END/p' "$work/resources.rc" | sed -n 's/^  "\(.*\)"$/\1/p' |
  sed -e 's/""/"/g' -e 's/\\n$//' > "$work/manifest.xml"
[ -s "$work/manifest.xml" ] || fail "no manifest (resource 1 of type 24)"
if command -v xmllint >/dev/null; then
  xmllint --noout "$work/manifest.xml" 2>/dev/null || fail "the manifest is not well-formed XML"
fi
grep -q '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, System</dpiAwareness>' \
  "$work/manifest.xml" || fail "the manifest does not declare PerMonitorV2 with the system's DPI after it"
grep -q '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' "$work/manifest.xml" ||
  fail "the manifest has no system-aware dpiAware for the older systems"
grep -q "version=\"$version.0\"" "$work/manifest.xml" || fail "the manifest's assembly is not of version $version.0"

# The libraries loaded with the program.
"$prefix-objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' > "$work/imports"
[ -s "$work/imports" ] || fail "no imported libraries found"
grep -qi xinput "$work/imports" && fail "XInput is loaded with the program: $(tr '\n' ' ' < "$work/imports")"

if [ "$failed" -ne 0 ]; then
  echo "resources test: failed"
  exit 1
fi
echo "resources test: passed ($pictures icon pictures, version $version, imports $(tr '\n' ' ' < "$work/imports"))"

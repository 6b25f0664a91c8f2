#!/usr/bin/env bash
# What the programs carry besides their code, read back with the MinGW
# binutils:
#
#   resources_test.sh WINDOWS_BIN ICO VERSION
#
# - nemotas.exe's icon: one icon group with every picture of ICO (the native
#   build's icons/nemotas.ico, drawn from ZUBA.CHR), each of 32 bits a
#   pixel; the icon has a picture drawn for each size the shell shows small
#   (16 to 64 pixels) and one of 256, each sharp: only the colours of the
#   game's picture, none blended (ImageMagick reads them, where it is there).
# - The version information of nemotas.exe, nemotas-headless.exe and
#   nemotas-solve.exe: VERSION (the project's) as the file's and the
#   product's version, in numbers and in text, and the program's own name.
# - nemotas.exe's manifest: well-formed XML, aware of each monitor's DPI
#   (PerMonitorV2, the system's DPI where that is unknown).
# - XInput is not among the libraries the system loads with nemotas.exe: it
#   is loaded while running, so that a system without it still starts it.
set -uo pipefail
bin="$1"
exe="$bin/nemotas.exe"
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

# The sizes: each one the shell asks for, the picture of each of that size
# (a PNG's header, a bitmap's of twice the height: its mask below).
sizes=""
for i in $(seq 0 $((pictures - 1))); do
  w="$(od -An -tu1 -j$((6 + 16 * i)) -N1 "$ico" | tr -d ' ')"
  [ "$w" = "0" ] && w=256
  at="$(od -An -tu4 -j$((6 + 16 * i + 12)) -N4 "$ico" | tr -d ' ')"
  if [ "$(od -An -tx1 -j"$at" -N4 "$ico" | tr -d ' ')" = "89504e47" ]; then
    real="$(od -An -tu1 -j$((at + 16)) -N8 "$ico" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')"
  else
    real="$(od -An -tu4 -j$((at + 4)) -N8 "$ico" | awk '{ print $1 "x" $2 / 2 }')"
  fi
  [ "$real" = "${w}x${w}" ] || fail "icon picture $i is listed as $w pixels but is $real"
  sizes="$sizes $w"
done
for want in 16 20 24 32 40 48 64 256; do
  case " $sizes " in *" $want "*) ;; *) fail "the icon has no picture of $want pixels (it has$sizes)" ;; esac
done
if command -v convert >/dev/null; then
  for i in $(seq 0 $((pictures - 1))); do
    colours="$(convert "$ico[$i]" -alpha off -format %c histogram:info:- | sed -n 's/.* #\([0-9A-F]\{6\}\).*/\1/p' | sort | tr '\n' ' ')"
    blended=""
    for c in $colours; do
      case "$c" in 0000FF | 000000 | FFFFFF | AAAAAA) ;; *) blended="$blended #$c" ;; esac
    done
    [ -z "$blended" ] || fail "icon picture $i is blurred: it has colours not of the game's picture:$(echo "$blended" | cut -c1-60)"
  done
fi

# The version of each program, as numbers and as text, and its name.
IFS=. read -r major minor patch <<< "$version"
numbers="$major, $minor, $patch, 0"
for program in nemotas nemotas-headless nemotas-solve; do
  rc="$work/$program.rc"
  "$prefix-windres" -i "$bin/$program.exe" -O rc > "$rc" 2>/dev/null || { fail "cannot read the resources of $program.exe"; continue; }
  grep -q "FILEVERSION $numbers\$" "$rc" || fail "$program.exe's FILEVERSION is not $numbers: $(grep FILEVERSION "$rc")"
  grep -q "PRODUCTVERSION $numbers\$" "$rc" || fail "$program.exe's PRODUCTVERSION is not $numbers"
  grep -q "VALUE \"FileVersion\", \"$version\"" "$rc" || fail "$program.exe's FileVersion text is not $version"
  grep -q "VALUE \"ProductVersion\", \"$version\"" "$rc" || fail "$program.exe's ProductVersion text is not $version"
  grep -q "VALUE \"OriginalFilename\", \"$program.exe\"" "$rc" || fail "$program.exe's OriginalFilename is not $program.exe"
  grep -q 'VALUE "LegalCopyright", ".*MIT' "$rc" || fail "$program.exe's LegalCopyright names no MIT licence"
done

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
echo "resources test: passed ($pictures icon pictures of$sizes pixels, version $version, imports $(tr '\n' ' ' < "$work/imports"))"

#!/usr/bin/env bash
# Installs the Debian packages that building and playing nemotas need, when
# they are missing (with sudo when not root).
#
#   tools/install-deps.sh            what building and playing the game needs
#   tools/install-deps.sh --package  also what CPack's Debian package and lintian's check of it need
#   tools/install-deps.sh --test     also the package's and the test extras: GoogleTest, Google
#                                  Benchmark, clang and libFuzzer, Emscripten,
#                                  Chromium, the metadata validators, and the
#                                  browser tests' npm packages
#
# When the npm packages cannot be had, it says so in one line and goes on:
# the browser tests are then skipped, the rest of the suite runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

test_extras=0
package=0
case "${1:-}" in
  "") ;;
  --package) package=1 ;;
  --test) package=1; test_extras=1 ;;
  *) echo "usage: $0 [--package | --test]" >&2; exit 2 ;;
esac

packages=(build-essential cmake pkg-config libsdl2-dev zlib1g-dev xfonts-shinonome)
if [ $package -eq 1 ]; then
  packages+=(dpkg-dev file lintian)
fi
if [ $test_extras -eq 1 ]; then
  packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev emscripten chromium
             appstream desktop-file-utils
             g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-utils imagemagick xclip)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "nemotas: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  # Another apt (an automatic upgrade, a second install) may hold the locks:
  # wait for it up to five minutes. apt-get install waits for the dpkg lock
  # itself with DPkg::Lock::Timeout; apt-get update fails at once on the lock
  # of the package lists, so it is tried again.
  wait_seconds=300
  deadline=$((SECONDS + wait_seconds))
  until errors="$($sudo apt-get update -qq 2>&1 >/dev/null)"; do
    if [[ "$errors" != *"Could not get lock"* ]] || [ $SECONDS -ge $deadline ]; then
      echo "$errors" >&2
      exit 1
    fi
    if [ -z "${said_waiting:-}" ]; then echo "nemotas: waiting for another apt to finish"; said_waiting=1; fi
    sleep 5
  done
  [ -z "$errors" ] || echo "$errors" >&2
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$wait_seconds install -y -qq "${missing[@]}"
fi
[ $test_extras -eq 1 ] || exit 0

# The browser tests' npm packages, as tests/web/package-lock.json pins them.
web="$root/tests/web"
if ! command -v npm >/dev/null; then
  echo "nemotas: browser tests skipped: npm is missing"
  exit 0
fi
if [ ! -f "$web/node_modules/.package-lock.json" ] ||
   [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  log="$(mktemp /tmp/nemotas-npm-ci-XXXXXX.log)"
  if ! (cd "$web" && npm ci --no-audit --no-fund --loglevel=error \
          --fetch-retries=2 --fetch-retry-mintimeout=1000 --fetch-retry-maxtimeout=4000) > "$log" 2>&1; then
    # npm ci removes node_modules first: nothing half-installed is left to be taken for the packages.
    rm -rf "$web/node_modules"
    reason="$(sed -n 's/^npm error code //p' "$log" | head -1)"
    echo "nemotas: browser tests skipped: npm ci in tests/web failed (${reason:-see the log}; log in $log)"
    exit 0
  fi
  rm -f "$log"
fi

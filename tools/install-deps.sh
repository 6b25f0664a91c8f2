#!/usr/bin/env bash
# Installs the Debian packages that building and testing nemotas need, when
# they are missing (with sudo when not root).
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libgtest-dev zlib1g-dev
          xfonts-shinonome libbenchmark-dev clang libclang-rt-14-dev
          emscripten chromium
          g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "nemotas: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The browser tests' npm packages, as tests/web/package-lock.json pins them.
web="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/web"
if command -v npm >/dev/null &&
   { [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; }; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi

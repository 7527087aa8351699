#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, as root.
# Does nothing when everything is there already.
set -euo pipefail

packages=(
  cmake make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  mingw-w64-tools          # widl
  wine wine64 libwine-dev  # libwine-dev brings the platform's .idl files
  xvfb xauth
  googletest
  clang-format             # scripts/check-format.sh
  python3                  # draws the updater's pictures at build time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

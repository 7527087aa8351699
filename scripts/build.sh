#!/usr/bin/env bash
# Builds the deliverables in release form into dist/:
# the two 64-bit plug-in DLLs and the 32-bit updater.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_ROOT:-$root/build}/release
jobs=$(nproc)

"$root/scripts/configure.sh" "$build/x86_64" x86_64 Release OFF
"$root/scripts/configure.sh" "$build/i686" i686 Release OFF
cmake --build "$build/x86_64" -j "$jobs"
cmake --build "$build/i686" -j "$jobs"

mkdir -p "$root/dist"
for f in glidedeck_cakewalk.dll glidedeck_steinberg.dll; do
  [ -f "$build/x86_64/bin/$f" ] && cp "$build/x86_64/bin/$f" "$root/dist/"
done
[ -f "$build/i686/bin/glidedeck_updater.exe" ] && cp "$build/i686/bin/glidedeck_updater.exe" "$root/dist/"
ls -l "$root/dist"

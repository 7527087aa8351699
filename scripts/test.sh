#!/usr/bin/env bash
# Builds the project for x86_64 and i686 with its tests and runs the suite
# under Wine (64-bit; this machine runs no 32-bit programs, so the i686 build
# is compiled and linked, and its code is tested through the x86_64 build).
# Extra arguments go to ctest, e.g. scripts/test.sh -R Router
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"

# Windows need a display: run the whole session under one Xvfb.
if [ -z "${GLIDEDECK_UNDER_XVFB:-}" ]; then
  exec env GLIDEDECK_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

build=${BUILD_ROOT:-$root/build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs=$(nproc)

"$root/scripts/configure.sh" "$build/x86_64" x86_64 Debug ON
"$root/scripts/configure.sh" "$build/i686" i686 Debug ON
cmake --build "$build/x86_64" -j "$jobs"
cmake --build "$build/i686" -j "$jobs"

source "$root/scripts/wine-session.sh"
wine_session_start "$build/x86_64"
trap wine_session_stop EXIT

ctest --test-dir "$build/x86_64" -j "$jobs" --output-on-failure "$@"

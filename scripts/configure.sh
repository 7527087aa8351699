#!/usr/bin/env bash
# configure.sh <build dir> <x86_64|i686> <build type> <tests ON|OFF> [cmake options...]
# Configures one cross build of the project.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1 arch=$2 type=$3 tests=$4
shift 4
cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE="$type" -DGLIDEDECK_TESTS="$tests" "$@" >/dev/null

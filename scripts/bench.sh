#!/usr/bin/env bash
# Builds the x86_64 tree and runs the benchmarks under Wine; they print their
# figures. Extra arguments name benchmarks to run (default: all in bench/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_ROOT:-$root/build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

# A Release tree of its own at -O2, beside the test script's Debug trees.
tree="$build/bench-x86_64"
"$root/scripts/configure.sh" "$tree" x86_64 Release ON "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
if [ $# -eq 0 ]; then
  mapfile -t benches < <(sed -n 's/^add_executable(\([a-z_]*\) .*/\1/p' "$root/bench/CMakeLists.txt")
else
  benches=("$@")
fi
cmake --build "$tree" -j "$(nproc)" --target "${benches[@]}"

source "$root/scripts/wine-session.sh"
wine_session_start "$tree"
trap wine_session_stop EXIT
for bench in "${benches[@]}"; do
  echo "== $bench"
  "$root/scripts/wine-run.sh" "$tree/bin/$bench.exe"
done

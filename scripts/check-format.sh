#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it with the
# .clang-format of its folder (one per deliverable, and for the tests).
# With --fix, formats the files in place instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -- 'SurfaceProtocol/*' 'CakewalkDLL/*' 'Steinberg/*' 'Updater/*' \
  'tests/*' 'bench/*' | grep -E '\.(cpp|h)$')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/check-format.$$; then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: error' /tmp/check-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  rm -f /tmp/check-format.$$
  echo "run scripts/check-format.sh --fix"
  exit 1
fi
rm -f /tmp/check-format.$$

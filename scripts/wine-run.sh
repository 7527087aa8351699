#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest.
# Wine's helper processes inherit the output of the process that starts them
# and would keep ctest's pipe open, so the program writes to a file that is
# streamed back afterwards. The program's exit code is passed through.
# With GLIDEDECK_REQUIRE_TEST_RUN set, a GoogleTest run that ran no test fails.
out=$(mktemp)
trap 'rm -f "$out"' EXIT

run() {
  wine "$@" >"$out" 2>&1 </dev/null
  rc=$?
}

run "$@"
# A test program's first line comes from its main(). Without it the program
# never started (Wine itself failed under load): start it once more, so that
# only the program's own outcome decides the entry.
if [ $rc -ne 0 ] && [ -n "${GLIDEDECK_REQUIRE_TEST_RUN:-}" ] && ! grep -q '^Running main()' "$out"; then
  echo "wine-run: the program did not start (exit code $rc); starting it again"
  tr -d '\r' <"$out"
  run "$@"
fi

tr -d '\r' <"$out"
if [ $rc -eq 0 ] && [ -n "${GLIDEDECK_REQUIRE_TEST_RUN:-}" ] \
   && ! tr -d '\r' <"$out" | grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.'; then
  echo "wine-run: no test ran"
  rc=1
fi
[ $rc -ne 0 ] && echo "wine-run: exit code $rc"
exit $rc

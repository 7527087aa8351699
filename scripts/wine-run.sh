#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest.
# Wine's helper processes inherit the output of the process that starts them
# and would keep ctest's pipe open, so the program writes to a file that is
# streamed back afterwards. The program's exit code is passed through.
# With GLIDEDECK_REQUIRE_TEST_RUN set, a GoogleTest run that ran no test fails.
out=$(mktemp)
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
tr -d '\r' <"$out"
if [ $rc -eq 0 ] && [ -n "${GLIDEDECK_REQUIRE_TEST_RUN:-}" ] \
   && ! tr -d '\r' <"$out" | grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.'; then
  echo "wine-run: no test ran"
  rc=1
fi
rm -f "$out"
exit $rc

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

# GoogleTest's summary: some test ran and passed; no test failed.
some_passed() { tr -d '\r' <"$out" | grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.'; }
none_failed() { ! tr -d '\r' <"$out" | grep -q '^\[  FAILED  \]'; }

run "$@"
# Under load Wine now and then fails a run that is not the program's doing,
# and the program is started once more, so that only its own outcome decides
# the entry. A test program's first line comes from its main(): without it
# the program never started. And a program whose tests all ran and passed
# can still be ended by Wine with the exit status 1 (seen about once in 4600
# runs); a failing test leaves a FAILED line, and a crash another status.
if [ $rc -ne 0 ] && [ -n "${GLIDEDECK_REQUIRE_TEST_RUN:-}" ]; then
  if ! grep -q '^Running main()' "$out"; then
    echo "wine-run: the program did not start (exit code $rc); starting it again"
    tr -d '\r' <"$out"
    run "$@"
  elif [ $rc -eq 1 ] && some_passed && none_failed; then
    echo "wine-run: every test passed but Wine ended the program with exit code 1; starting it again"
    tr -d '\r' <"$out"
    run "$@"
  fi
fi

tr -d '\r' <"$out"
if [ $rc -eq 0 ] && [ -n "${GLIDEDECK_REQUIRE_TEST_RUN:-}" ] && ! some_passed; then
  echo "wine-run: no test ran"
  rc=1
fi
[ $rc -ne 0 ] && echo "wine-run: exit code $rc"
exit $rc

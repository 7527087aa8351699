#!/usr/bin/env bash
# regsvr32_roundtrip.sh <glidedeck_cakewalk.dll>
# Registers the library with Wine's regsvr32 in the test session's prefix,
# checks the control surface's keys, then unregisters it and checks that they
# are gone. Wine's output goes to a file: its helper processes must not keep
# ctest's pipe open.
#
# Under load, Wine now and then fails a program run that is not the
# program's doing: it does not start the program (the wine command exits
# non-zero and the program prints nothing), or it ends a program that has
# done its work with the exit status 1. So every program here answers with
# output of its own and is judged by that answer, not by its exit status:
# regsvr32 runs without /s and reports on the console, reg prints either the
# key's lines or why there are none. A run with no answer at all is started
# once more, as scripts/wine-run.sh does for the test programs.
set -u
dll=$1
clsid='{6BFB97D9-F82B-45F0-95DF-8E853AE1B90C}'
libid='{56330EF1-EF96-44BB-BFF4-DA951D297B0D}'
if [ -z "${WINEPREFIX:-}" ]; then
  echo "WINEPREFIX is not set: run inside the test session"
  exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "FAIL: $*"; tr -d '\r' <"$log"; exit 1; }

# run <what the program's own output matches> <program> <args...>
# Runs the program under Wine with its output in $log.
run() {
  local own=$1 attempt rc
  shift
  for attempt in 1 2; do
    : >"$log"
    wine "$@" >"$log" 2>&1 </dev/null
    rc=$?
    grep -q -- "$own" "$log" && return 0
    echo "$1 did not start (exit code $rc, no output of its own)" >&2
  done
  return 1
}

# regsvr32 <args...>: its report says it registered or unregistered the library.
regsvr32() { run '^regsvr32: ' regsvr32 "$@" && grep -q '^regsvr32: Successfully' "$log"; }
# present <key>: reg lists the key; its lines, CR removed, on standard output.
present() { run '^\(HKEY_\|reg: \)' reg query "$1" && grep -q '^HKEY_' "$log" && tr -d '\r' <"$log"; }
# absent <key>: reg answers that there is no such key.
absent() { run '^\(HKEY_\|reg: \)' reg query "$1" && ! grep -q '^HKEY_' "$log"; }

run '^[A-Za-z]:' winepath -w "$dll" || fail "winepath did not start"
windll=$(tr -d '\r' <"$log")
[ -n "$windll" ] || fail "no Windows path for $dll"

regsvr32 "$windll" || fail "regsvr32 did not register the library"
out=$(present "HKCR\\CakewalkControlSurfaces\\$clsid") || fail "CakewalkControlSurfaces entry missing"
grep -q 'Description.*REG_SZ.*Tonevale Glidedeck' <<<"$out" || fail "Description: $out"
out=$(present "HKCR\\CLSID\\$clsid\\InprocServer32") || fail "InprocServer32 missing"
grep -qiF "$windll" <<<"$out" || fail "InprocServer32 does not name $windll: $out"
grep -q 'ThreadingModel.*REG_SZ.*both' <<<"$out" || fail "ThreadingModel: $out"
present "HKCR\\TypeLib\\$libid\\1.0" >/dev/null || fail "type library not registered"

regsvr32 /u "$windll" || fail "regsvr32 /u did not unregister the library"
absent "HKCR\\CakewalkControlSurfaces\\$clsid" || fail "surface entry left after unregistering"
absent "HKCR\\CLSID\\$clsid" || fail "class key left after unregistering"
absent "HKCR\\Glidedeck.ControlSurface.1" || fail "ProgID left after unregistering"
absent "HKCR\\TypeLib\\$libid" || fail "type library left after unregistering"
echo "regsvr32 registered and unregistered $windll"
exit 0

#!/usr/bin/env bash
# regsvr32_roundtrip.sh <glidedeck_cakewalk.dll>
# Registers the library with Wine's regsvr32 in the test session's prefix,
# checks the control surface's keys, then unregisters it and checks that they
# are gone. Wine's output goes to a file: its helper processes must not keep
# ctest's pipe open.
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

wine_quiet() { wine "$@" >>"$log" 2>&1 </dev/null; }
# The value lines of one key, CR removed.
query() { : >"$log"; wine reg query "$1" >"$log" 2>&1 </dev/null; local rc=$?; tr -d '\r' <"$log"; return $rc; }

windll=$(winepath -w "$dll" 2>/dev/null </dev/null | tr -d '\r') || fail "winepath"
[ -n "$windll" ] || fail "no Windows path for $dll"

wine_quiet regsvr32 /s "$windll" || fail "regsvr32 /s returned $?"
out=$(query "HKCR\\CakewalkControlSurfaces\\$clsid") || fail "CakewalkControlSurfaces entry missing"
grep -q 'Description.*REG_SZ.*Tonevale Glidedeck' <<<"$out" || fail "Description: $out"
out=$(query "HKCR\\CLSID\\$clsid\\InprocServer32") || fail "InprocServer32 missing"
grep -qiF "$windll" <<<"$out" || fail "InprocServer32 does not name $windll: $out"
grep -q 'ThreadingModel.*REG_SZ.*both' <<<"$out" || fail "ThreadingModel: $out"
query "HKCR\\TypeLib\\$libid\\1.0" >/dev/null || fail "type library not registered"

wine_quiet regsvr32 /s /u "$windll" || fail "regsvr32 /u returned $?"
query "HKCR\\CakewalkControlSurfaces\\$clsid" >/dev/null && fail "surface entry left after unregistering"
query "HKCR\\CLSID\\$clsid" >/dev/null && fail "class key left after unregistering"
query "HKCR\\Glidedeck.ControlSurface.1" >/dev/null && fail "ProgID left after unregistering"
query "HKCR\\TypeLib\\$libid" >/dev/null && fail "type library left after unregistering"
echo "regsvr32 registered and unregistered $windll"
exit 0

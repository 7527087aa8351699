# Sourced by test.sh: one Wine prefix inside the build tree, one persistent
# wine server and one desktop holder for the whole test run.
wine_session_start() {
  local dir=$1
  export WINEPREFIX="$dir/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local log="$dir/wine-session.log"
  mkdir -p "$WINEPREFIX"
  # A server left over from an interrupted run would refuse the persistent one.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wineserver -p
  # wineboot creates the prefix on first use and starts Wine's helper processes
  # with their output on a file, so they never hold a pipe of ctest's.
  wineboot -i >"$log" 2>&1 </dev/null
  # A crashing program must exit non-zero at once: point the post-mortem
  # debugger at a program that does not exist. No window manager under Xvfb:
  # unmanaged windows close without a delay.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d 'C:\\windows\\no-debugger.exe' /f >>"$log" 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 1 /f >>"$log" 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1
  wine "$dir/bin/glidedeck_desktop_holder.exe" >>"$log" 2>&1 </dev/null &
  GLIDEDECK_DESKTOP_HOLDER_PID=$!
}

wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wait "${GLIDEDECK_DESKTOP_HOLDER_PID:-}" 2>/dev/null || true
}

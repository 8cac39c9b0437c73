#!/usr/bin/env bash
# Wine for this project: one prefix under build/wine, a headless X server when there is no
# display, and a persistent wineserver for a whole test run.
#   wine-env.sh prefix   make the prefix once (about 10 s on a new machine)
#   wine-env.sh start    start the X server if needed and a new persistent wineserver (ending
#                        any programs still running in the prefix)
#   wine-env.sh stop     end the wineserver of the prefix and wait until it is gone
#   wine-env.sh run CMD  run a Windows program with the project's Wine settings, passing its exit code
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${TILBORN_WINEPREFIX:-$root/build/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
xvfb_display=":97"

ensure_display() {
  if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY="$xvfb_display"
    if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
      # A server that was killed can leave its lock behind, which would stop a new one.
      rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
      (Xvfb "$DISPLAY" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &)
      for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
    fi
  fi
}

case "${1:-}" in
  prefix)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "bootstrap: making the Wine prefix in $WINEPREFIX (about 10 s)"
      mkdir -p "$WINEPREFIX"
      ensure_display
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
    fi
    ;;
  start)
    ensure_display
    # A server that is still ending, or one that a program started for itself (it ends with
    # the last program), would be taken for a running one, and no persistent server would
    # start: the programs that connect as that one ends wait for it for ever. So any server
    # of the prefix is ended first.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 || true
    # Boot the prefix's background processes (services, explorer) now, with their output
    # going nowhere: started from inside a test they would inherit the test's output pipe
    # and ctest would wait for them to end.
    wine wineboot >/dev/null 2>&1 </dev/null || true
    ;;
  stop)
    # Waits until the server is gone, its registry saved.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    ;;
  run)
    shift
    ensure_display
    exec wine "$@"
    ;;
  *)
    echo "usage: wine-env.sh prefix|start|stop|run CMD..." >&2
    exit 2
    ;;
esac

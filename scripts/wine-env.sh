#!/usr/bin/env bash
# Wine for this project: one prefix under build/wine, a headless X server when there is no
# display, and a persistent wineserver for a whole test run.
#   wine-env.sh prefix   make the prefix once (about 10 s on a new machine)
#   wine-env.sh start    start the X server if needed and a new persistent wineserver (ending
#                        any programs still running in the prefix): for test runs
#   wine-env.sh serve    start the X server if needed and, only when none runs, a wineserver
#                        that ends by itself shortly after the prefix's last program: for
#                        `make run`, which must not end programs of the prefix it did not start
#   wine-env.sh stop     end the wineserver of the prefix and wait until it is gone
#   wine-env.sh run CMD  run a Windows program with the project's Wine settings, passing its exit code
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${TILBORN_WINEPREFIX:-$root/build/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko downloads; and no winemenubuilder, which would write a launcher, a menu file
# and icons into the Unix user's home (~/.local, ~/.config) for every shortcut an installer makes.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
xvfb_display=":97"
# How long a server that `serve` started outlives the prefix's last program, in seconds: long
# enough to bridge the gaps between the programs of one `make run`.
serve_linger=10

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
    # Boot the prefix's background processes (services and their helpers) now, with their output
    # going nowhere: started from inside a test they would inherit the test's output pipe
    # and ctest would wait for them to end.
    wine wineboot >/dev/null 2>&1 </dev/null || true
    # The desktop process (explorer /desktop) too: otherwise the first program that makes a
    # window starts it, and it keeps that program's output open for as long as any program of
    # the prefix runs, so that ctest takes a test of a second for one that lasts until the
    # prefix's last program ends (or its own time runs out). Started here it lasts as long as
    # the server; the second call returns once the desktop answers.
    (wine explorer /desktop >/dev/null 2>&1 </dev/null &)
    wine rundll32 user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null || true
    ;;
  serve)
    ensure_display
    # Exit status 2: a server of the prefix runs already, and is used as it is.
    code=0
    wineserver -p"$serve_linger" >/dev/null 2>&1 || code=$?
    if [ "$code" -eq 0 ]; then
      wine wineboot >/dev/null 2>&1 </dev/null || true
      echo "started a Wine server for $WINEPREFIX; it ends by itself $serve_linger s after" \
        "the prefix's last program"
    else
      echo "using the Wine server that runs for $WINEPREFIX; it and its programs are left as" \
        "they are (wine-env.sh stop ends them)"
    fi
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
    echo "usage: wine-env.sh prefix|start|serve|stop|run CMD..." >&2
    exit 2
    ;;
esac

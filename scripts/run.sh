#!/usr/bin/env bash
# `make run`: lays out the Windows bundle and plays its demo peer script (data/app.so, from
# host/demo/app_peer.txt) with scripts/play.sh, in a working directory that holds a sample
# google-services-desktop.json (made-up values); arguments of this script (make run
# ARGS="...") reach the Dart side.
#
# With a display the window stays open until you close it. Headless (no DISPLAY), the window
# is shown on a virtual X display, a screenshot of it is saved once the demo's last step is
# done (build/windows/run/tilborn_app.png), and the window is closed. Either way the run is
# judged as play.sh judges any script: the exit status is 0 only when every expect held, every
# line was read and every request was answered, and the last line says which.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${TILBORN_BUILD_DIR:-$root/build/windows}" && pwd)

printf 'run: laying out the bundle in %s\n' "$build/bundle"
cmake --build "$build" --target bundle window_probe >/dev/null
TILBORN_BUILD_DIR="$build" PLAY_SCREENSHOT="$build/run/tilborn_app.png" \
  exec "$root/scripts/play.sh" "$build/bundle/data/app.so" "$@"

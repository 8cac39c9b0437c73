#!/usr/bin/env bash
# `make run`: lays out the Windows bundle and runs tilborn_app.exe under Wine in a working
# directory that holds a sample google-services-desktop.json (made-up values). The bundle's
# data/app.so is the demo peer script (host/demo/app_peer.txt); arguments of this script
# (make run ARGS="...") reach the Dart side.
#
# With a display the window stays open until you close it. Headless (no DISPLAY), the window
# is shown on a virtual X display, a screenshot of it is saved once the first frames are
# drawn, the window is closed, and the screenshot's path is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${TILBORN_BUILD_DIR:-$root/build/windows}" && pwd)
wine_env="$root/scripts/wine-env.sh"
work="$build/run"
screenshot="$work/tilborn_app.png"
title="Сериал Тилборн"

say() { printf 'run: %s\n' "$*"; }

say "laying out the bundle in $build/bundle"
cmake --build "$build" --target bundle window_probe >/dev/null
mkdir -p "$work"
cp "$root/host/demo/google-services-desktop.json" "$work/"
exe="$build/bundle/tilborn_app.exe"

if [ -n "${DISPLAY:-}" ]; then
  say "starting $exe in $work (close the window to end)"
  cd "$work"
  exec "$wine_env" run "$exe" "$@"
fi

# Headless: the virtual display that wine-env.sh starts.
"$wine_env" start
export DISPLAY=:97
say "starting $exe in $work on the virtual display $DISPLAY"
(cd "$work" && exec "$wine_env" run "$exe" "$@") &
app=$!
report="$work/window.txt"
rm -f "$report" "$screenshot"
# Wait up to a minute for the window, as long as the program runs.
for _ in $(seq 30); do
  "$wine_env" run "$build/bin/window_probe.exe" watch 2000 "Z:${report//\//\\}" || true
  if grep -q '^title ' "$report" 2>/dev/null || ! kill -0 "$app" 2>/dev/null; then break; fi
done
if ! grep -q '^title ' "$report" 2>/dev/null; then
  say "the window was not shown; see the output above"
  wait "$app" || true
  exit 1
fi
# Let the peer's replies arrive and be painted.
sleep 2
window=$(xwininfo -root -tree | awk -v t="\"$title\":" 'index($0, t) { print $1; exit }')
if [ -n "$window" ]; then
  import -window "$window" "$screenshot"
else
  import -window root "$screenshot"
fi
"$wine_env" run "$build/bin/window_probe.exe" close 10000 || true
code=0
wait "$app" || code=$?
say "exit code $code"
say "screenshot of the window: $screenshot"
exit "$code"

#!/usr/bin/env bash
# Plays a peer script of your own against the built program and says whether it passed.
#   scripts/play.sh SCRIPT [arguments...]     (or: make run SCRIPT=... ARGS=...)
#
# The script becomes data/app.so of a copy of the bundle (build/windows/play/bundle), with a
# `quit` after its last line so that the program ends when the script is done. The program
# runs under Wine in the demo's working directory (build/windows/run, which holds the sample
# google-services-desktop.json), on the virtual X display when there is no DISPLAY; the
# arguments reach the Dart side. Its output, standard error among it, is shown and kept in
# build/windows/play/transcript.txt.
#
# Exit status 0 only when the program exited with 0 by itself and the transcript holds no
# `mismatch`, `noreply` or `error` line of the peer; the last line printed is the verdict. A
# program still running after PLAY_TIMEOUT seconds (default 120) has its window closed, and
# fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TILBORN_BUILD_DIR:-$root/build/windows}"
wine_env="$root/scripts/wine-env.sh"
timeout="${PLAY_TIMEOUT:-120}"

say() { printf 'play: %s\n' "$*"; }

if [ $# -lt 1 ]; then
  echo "usage: scripts/play.sh SCRIPT [arguments...]" >&2
  exit 2
fi
script=$1
shift
if [ ! -f "$script" ]; then
  say "FAIL: no script at $script"
  exit 2
fi
if [ ! -f "$build/bundle/tilborn_app.exe" ] || [ ! -f "$build/bin/window_probe.exe" ]; then
  say "FAIL: no build in $build; run 'make windows' first"
  exit 2
fi
build=$(cd "$build" && pwd)
play="$build/play"
work="$build/run"
transcript="$play/transcript.txt"

rm -rf "$play"
mkdir -p "$play" "$work"
cp -R "$build/bundle" "$play/bundle"
# The line end first, in case the script's last line has none; line numbers stay the script's.
{ cat "$script"; printf '\nquit\n'; } >"$play/bundle/data/app.so"
cp "$root/host/demo/google-services-desktop.json" "$work/"

if [ -z "${DISPLAY:-}" ]; then
  "$wine_env" start
  export DISPLAY=:97
fi
say "playing $script in $work"
# Standard error goes into the same file, so that the client wrapper's lines (such as "Unable
# to decode message on channel ...") stand among the replies in the order they were written,
# rather than ahead of them on the terminal while the transcript is still being shown.
(cd "$work" && exec "$wine_env" run "$play/bundle/tilborn_app.exe" "$@") >"$transcript" 2>&1 &
app=$!
# Interrupted, the script takes the program with it.
trap 'kill "$app" 2>/dev/null || true' EXIT
tail -n +1 -f --pid="$app" "$transcript" &
shown=$!
deadline=$((SECONDS + timeout))
timed_out=0
while kill -0 "$app" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.5; done
if kill -0 "$app" 2>/dev/null; then
  timed_out=1
  say "still running after $timeout s: closing the window"
  "$wine_env" run "$build/bin/window_probe.exe" close 10000 >/dev/null 2>&1 || true
  for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
  kill "$app" 2>/dev/null || true
fi
code=0
wait "$app" || code=$?
wait "$shown" || true

count() { grep -c -E "^peer: $1( |$)" "$transcript" || true; }
mismatches=$(count mismatch)
noreplies=$(count noreply)
errors=$(count error)
summary="exit code $code, $mismatches mismatch, $noreplies noreply, $errors error lines"
if [ "$timed_out" -eq 1 ]; then summary="stopped after $timeout s, $summary"; fi
if [ "$timed_out" -eq 0 ] && [ "$code" -eq 0 ] && [ "$mismatches" -eq 0 ] && [ "$noreplies" -eq 0 ] && [ "$errors" -eq 0 ]; then
  say "PASS $script ($summary)"
  exit 0
fi
say "FAIL $script ($summary)"
exit 1

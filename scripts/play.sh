#!/usr/bin/env bash
# Plays a peer script of your own against the built program and says whether it passed.
#   scripts/play.sh SCRIPT [arguments...]     (or: make run SCRIPT=... ARGS=...)
#
# The built program plays a copy of the script (build/windows/play/script.txt, named by
# TILBORN_PEER_SCRIPT, so the bundle stays as it is), with a `quit` after its last line so that
# the program ends when the script is done. It runs under Wine in the demo's working directory
# (build/windows/run, which holds the sample google-services-desktop.json), on the virtual X
# display when there is no DISPLAY; the arguments reach the Dart side.
#
# The terminal shows each step as the window does (TILBORN_PEER_STEPS=1): the send, its reply
# in the notation, each expect held or FAILED with what came and what was wanted, unreadable
# lines; the process log and the client wrapper's errors stand among them, an "Unable to
# decode message" of a send that is bytes the codec cannot read marked as expected. Everything
# else the program wrote, standard error among it, is kept as it came in
# build/windows/play/transcript.txt (its step lines only in build/windows/play/output.txt).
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

output="$play/output.txt"

rm -rf "$play"
mkdir -p "$play" "$work"
# The line end first, in case the script's last line has none; line numbers stay the script's.
{ cat "$script"; printf '\nquit\n'; } >"$play/script.txt"
cp "$root/host/demo/google-services-desktop.json" "$work/"

# Shows the program's output as it comes: the step lines as the window shows the steps, the
# transcript's reply, mismatch and error lines (which the step lines show in the notation)
# left out; writes everything but the step lines to the transcript file, as it came.
show() {
  local colour=0
  if [ -t 1 ]; then colour=1; fi
  awk -v transcript="$transcript" -v colour="$colour" '
    function paint(code, text) { return colour ? "\033[" code "m" text "\033[0m" : text }
    {
      line = $0
      sub(/\r$/, "", line)
      if (index(line, "peer-step: ") == 1) {
        text = substr(line, 12)
        if (text ~ /^line [0-9]+: send /) {
          split(text, words, " ")
          send_line = substr(words[2], 1, length(words[2]) - 1)
          malformed = text ~ /\(bytes that are no message\)$/
        }
        if (text ~ /^line [0-9]+: expect held$/) text = paint("32", text)
        else if (text ~ /^line [0-9]+: (expect FAILED|error)/) text = paint("31;1", text)
        print text
        fflush()
        next
      }
      print $0 > transcript
      fflush(transcript)
      if (line ~ /^peer: (reply|mismatch|error) /) next
      if (index(line, "Unable to decode message on channel ") == 1 && send_line != "") {
        if (malformed) line = line "  (expected: line " send_line " sends bytes that are no message)"
        else line = line "  (the host could not read the message that line " send_line " sends)"
      }
      print line
      fflush()
    }'
}

if [ -z "${DISPLAY:-}" ]; then
  "$wine_env" start
  export DISPLAY=:97
fi
say "playing $script in $work"
# Standard error goes into the same file, so that the client wrapper's lines (such as "Unable
# to decode message on channel ...") and the step lines stand among the replies in the order
# they were written.
(cd "$work" && TILBORN_PEER_SCRIPT="Z:${play//\//\\}\\script.txt" TILBORN_PEER_STEPS=1 \
  exec "$wine_env" run "$build/bundle/tilborn_app.exe" "$@") >"$output" 2>&1 &
app=$!
# Interrupted, the script takes the program with it.
trap 'kill "$app" 2>/dev/null || true' EXIT
tail -n +1 -f --pid="$app" "$output" | show &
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
held=$(grep -c -E '^peer-step: line [0-9]+: expect held' "$output" || true)
summary="exit code $code, $held held, $mismatches mismatch, $noreplies noreply, $errors error lines"
if [ "$timed_out" -eq 1 ]; then summary="stopped after $timeout s, $summary"; fi
if [ "$timed_out" -eq 0 ] && [ "$code" -eq 0 ] && [ "$mismatches" -eq 0 ] && [ "$noreplies" -eq 0 ] && [ "$errors" -eq 0 ]; then
  say "PASS $script ($summary)"
  exit 0
fi
say "FAIL $script ($summary)"
exit 1

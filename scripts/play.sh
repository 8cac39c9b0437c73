#!/usr/bin/env bash
# Plays a peer script of your own against the built program and says whether it passed.
#   scripts/play.sh SCRIPT [arguments...]     (or: make run SCRIPT=... ARGS=...)
#
# The built program plays a copy of the script (build/windows/play/script.txt, named by
# TILBORN_PEER_SCRIPT, so the bundle stays as it is). It runs under Wine in the demo's working
# directory (build/windows/run, which holds the sample google-services-desktop.json); the
# arguments reach the Dart side.
#
# With a display the window stays open once the script is done, until you close it. Headless,
# it is shown on the virtual X display; a `wait 500` is added after the script's last line, and
# once that step is reached a screenshot of the window is saved (PLAY_SCREENSHOT, by default
# build/windows/play/<script name>.png) and the window is closed. The screenshots of other scripts
# stay in build/windows/play.
#
# The terminal shows each step as the window does (TILBORN_PEER_STEPS=1): the send, its reply
# in the notation, each expect held or FAILED with what came and what was wanted, unreadable
# lines, a reply marked when nothing handles its channel; the process log and the client
# wrapper's errors stand among them, an "Unable to decode message" of a send that is bytes the
# codec cannot read marked as expected. Everything
# else the program wrote, standard error among it, is kept as it came in
# build/windows/play/transcript.txt (its step lines only in build/windows/play/output.txt).
#
# Exit status 0 only when the program exited with 0 by itself and the transcript holds no
# `mismatch`, `noreply` or `error` line of the peer; the last line printed is the verdict, with
# the screenshot's path. Headless, a program still running PLAY_TIMEOUT seconds (default 120)
# after it started has its window closed, and fails. Programs of the Wine prefix that this did
# not start are left running; a virtual X display that it started is stopped at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TILBORN_BUILD_DIR:-$root/build/windows}"
wine_env="$root/scripts/wine-env.sh"
timeout="${PLAY_TIMEOUT:-120}"
title="Сериал Тилборн"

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

screenshot=${PLAY_SCREENSHOT:-$play/$(basename "${script%.*}").png}
headless=0
if [ -z "${DISPLAY:-}" ]; then headless=1; fi

# The last run's files; the screenshots of other scripts stay.
rm -f "$play/script.txt" "$transcript" "$output"
mkdir -p "$play" "$work" "$(dirname "$screenshot")"
rm -f "$screenshot"
# The line end first, in case the script's last line has none; line numbers stay the script's.
# Headless, the added step marks the end of the script: when it is reached, every step before
# it is done and shown.
last_line=$(($(wc -l <"$script") + 2))
{ cat "$script"; printf '\n'; if [ "$headless" -eq 1 ]; then printf 'wait 500\n'; fi; } \
  >"$play/script.txt"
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
      if (index(line, "Nothing handles channel ") == 1) next
      if (index(line, "Unable to decode message on channel ") == 1 && send_line != "") {
        if (malformed) line = line "  (expected: line " send_line " sends bytes that are no message)"
        else line = line "  (the host could not read the message that line " send_line " sends)"
      }
      print line
      fflush()
    }'
}

# The virtual display is stopped at the end only when this run started it.
xvfb_pid=
if [ "$headless" -eq 1 ]; then
  if ! xdpyinfo -display :97 >/dev/null 2>&1; then xvfb_started=1; else xvfb_started=0; fi
  "$wine_env" serve | sed 's/^/play: /'
  export DISPLAY=:97
  if [ "$xvfb_started" -eq 1 ]; then xvfb_pid=$(tr -dc 0-9 </tmp/.X97-lock 2>/dev/null || true); fi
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
# The program's window: the one of its title that its process (Wine keeps the Unix process
# ID in _NET_WM_PID) shows, since other programs may show theirs on the same display.
program_window() {
  local window
  for window in $(xwininfo -root -tree | awk -v t="\"$title\":" 'index($0, t) { print $1 }'); do
    if xprop -id "$window" _NET_WM_PID 2>/dev/null | grep -q "= $app\$"; then
      echo "$window"
      return
    fi
  done
}
timed_out=0
shot=0
if [ "$headless" -eq 1 ]; then
  deadline=$((SECONDS + timeout))
  while kill -0 "$app" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    if grep -q "^peer-step: line $last_line: wait" "$output" 2>/dev/null; then
      # The added wait lets the last replies be painted.
      sleep 1
      window=$(program_window)
      if [ -z "$window" ]; then
        say "the program's window was not found on the display"
      elif import -window "$window" "$screenshot"; then
        shot=1
      fi
      break
    fi
    sleep 0.5
  done
  if kill -0 "$app" 2>/dev/null; then
    if [ "$shot" -eq 0 ]; then
      timed_out=1
      say "still running after $timeout s: closing the window"
    fi
    "$wine_env" run "$build/bin/window_probe.exe" close 10000 >/dev/null 2>&1 || true
    for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
    kill "$app" 2>/dev/null || true
  fi
fi
code=0
wait "$app" || code=$?
wait "$shown" || true
if [ -n "$xvfb_pid" ]; then
  say "stopping the virtual display :97 that this run started"
  kill "$xvfb_pid" 2>/dev/null || true
fi

count() { grep -c -E "^peer: $1( |$)" "$transcript" || true; }
mismatches=$(count mismatch)
noreplies=$(count noreply)
errors=$(count error)
held=$(grep -c -E '^peer-step: line [0-9]+: expect held' "$output" || true)
summary="exit code $code, $held held, $mismatches mismatch, $noreplies noreply, $errors error lines"
if [ "$timed_out" -eq 1 ]; then summary="stopped after $timeout s, $summary"; fi
picture=
if [ "$shot" -eq 1 ]; then
  picture="; screenshot $screenshot"
elif [ "$headless" -eq 1 ]; then
  picture="; no screenshot (see above, or the script closed the window before its last step)"
fi
if [ "$timed_out" -eq 0 ] && [ "$code" -eq 0 ] && [ "$mismatches" -eq 0 ] && [ "$noreplies" -eq 0 ] && [ "$errors" -eq 0 ]; then
  say "PASS $script ($summary)$picture"
  exit 0
fi
say "FAIL $script ($summary)$picture"
exit 1

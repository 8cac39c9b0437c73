#!/usr/bin/env bash
# Start-up time of tilborn_app.exe under Wine, from process creation to its window being
# shown (after the engine's first frame), beside a minimal Win32 program that opens and shows
# one window, measured in the same run and interleaved; prints both medians and their ratio.
#   RUNS=15 scripts/startup-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TILBORN_BUILD_DIR:-$root/build/windows}"
wine_env="$root/scripts/wine-env.sh"
runs="${RUNS:-15}"

say() { printf 'startup-bench: %s\n' "$*"; }
windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }

say "building the Windows bundle and the probes in $build"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target bundle window_probe minimal_window >/dev/null

# A copy of the bundle whose peer only waits, so that the run measures start-up alone and
# leaves no Firebase files behind.
bench="$build/startup-bench"
rm -rf "$bench"
cp -r "$build/bundle" "$bench"
echo "wait 60000" >"$bench/data/app.so"

"$wine_env" start
results="$bench/results.txt"
say "$runs runs of each program, interleaved"
"$wine_env" run "$build/bin/window_probe.exe" startup "$runs" \
  "$(windows_path "$bench/tilborn_app.exe")" "$(windows_path "$build/bin/minimal_window.exe")" \
  >"$results"
python3 - "$results" <<'PY'
import re, statistics, sys
times = {}
for line in open(sys.argv[1], encoding="utf-8"):
    timing = re.match(r"^(.*\.exe) ([0-9.]+)$", line.strip())
    if timing:
        times.setdefault(timing.group(1).rsplit("\\", 1)[-1], []).append(float(timing.group(2)))
app = statistics.median(times["tilborn_app.exe"])
minimal = statistics.median(times["minimal_window.exe"])
print("startup-bench: process start to window shown, median of %d runs" % len(times["tilborn_app.exe"]))
print("startup-bench:   tilborn_app.exe     %8.1f ms" % app)
print("startup-bench:   minimal_window.exe  %8.1f ms" % minimal)
print("startup-bench:   ratio               %8.2f (aim: at most 1.30)" % (app / minimal))
PY

#!/usr/bin/env bash
# Start-up of tilborn_app.exe under Wine beside the barest Win32 program that shows one window
# (minimal_window.exe, stripped, with nothing but system libraries), measured in the same run,
# interleaved: time from process creation to the window being shown (after the engine's first
# frame) and peak memory with the window shown. Prints both medians and their ratios.
#
# Everything runs from copies in a temporary folder, which is also the programs' working
# directory, so that nothing is written into the bundle or the Windows build folder. With
# TILBORN_BENCH_RESULTS set, the two ratios also go to $TILBORN_BENCH_RESULTS/startup.json.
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

work=$(mktemp -d "${TMPDIR:-/tmp}/tilborn-startup-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A copy of the bundle whose peer only waits, so that the run measures start-up alone and
# leaves no Firebase files behind.
cp -r "$build/bundle" "$work/bundle"
echo "wait 60000" >"$work/bundle/data/app.so"
mkdir "$work/minimal"
x86_64-w64-mingw32-strip --strip-all -o "$work/minimal/minimal_window.exe" \
  "$build/bin/minimal_window.exe"

"$wine_env" start
say "$runs runs of each program, interleaved, after one uncounted start of each"
(cd "$work" && "$wine_env" run "$build/bin/window_probe.exe" startup "$runs" \
  "$(windows_path "$work/bundle/tilborn_app.exe")" \
  "$(windows_path "$work/minimal/minimal_window.exe")") >"$work/runs.txt"
python3 - "$work/runs.txt" "${TILBORN_BENCH_RESULTS:-}" <<'PY'
import json, os, re, statistics, sys
times, peaks = {}, {}
for line in open(sys.argv[1], encoding="utf-8"):
    run = re.match(r"^(.*\.exe) ([0-9.]+) ([0-9]+)$", line.strip())
    if run:
        program = run.group(1).rsplit("\\", 1)[-1]
        times.setdefault(program, []).append(float(run.group(2)))
        peaks.setdefault(program, []).append(int(run.group(3)))
app, bare = "tilborn_app.exe", "minimal_window.exe"
time_ratio = statistics.median(times[app]) / statistics.median(times[bare])
peak_ratio = statistics.median(peaks[app]) / statistics.median(peaks[bare])
print("startup-bench: medians of %d runs" % len(times[app]))
print("startup-bench:                      to window   peak memory")
for program in (app, bare):
    print("startup-bench:   %-20s %8.1f ms  %8.1f MB" % (
        program, statistics.median(times[program]), statistics.median(peaks[program]) / 2**20))
print("startup-bench:   ratio                %8.2f     %8.2f" % (time_ratio, peak_ratio))
if sys.argv[2]:
    with open(os.path.join(sys.argv[2], "startup.json"), "w", encoding="utf-8") as out:
        json.dump({"startup_to_window": time_ratio, "peak_memory": peak_ratio}, out)
PY

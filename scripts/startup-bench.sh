#!/usr/bin/env bash
# Start-up of tilborn_app.exe under Wine beside the barest Win32 program that shows one window
# (minimal_window.exe, stripped, with nothing but system libraries), measured in the same run,
# interleaved: time from process creation to the window being shown (after the engine's first
# frame) and peak memory with the window shown. Prints both medians and their ratios.
#
# A third program, bundle_window.exe, is the bare one run from the bundle with every module
# the host loads and the two system calls it makes before its window: its ratio to the bare
# program is the floor of the host's, what start-up cannot go below while the bundle keeps
# its modules.
#
# Everything runs from copies in a temporary folder, which is also the programs' working
# directory, so that nothing is written into the bundle or the Windows build folder. With
# TILBORN_BENCH_RESULTS set, the two ratios also go to $TILBORN_BENCH_RESULTS/startup.json.
#   RUNS=15 scripts/startup-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TILBORN_BUILD_DIR:-$root/build/windows}"
# Absolute, since the programs run from the temporary folder.
mkdir -p "$build"
build=$(cd "$build" && pwd)
wine_env="$root/scripts/wine-env.sh"
runs="${RUNS:-15}"

say() { printf 'startup-bench: %s\n' "$*"; }
windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }

say "building the Windows bundle and the probes in $build"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target bundle window_probe minimal_window bundle_window >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tilborn-startup-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A copy of the bundle whose peer only waits, so that the run measures start-up alone and
# leaves no Firebase files behind.
cp -r "$build/bundle" "$work/bundle"
echo "wait 60000" >"$work/bundle/data/app.so"
# Laid out like the bundle's own modules: stripped, page-aligned.
x86_64-w64-mingw32-objcopy --strip-all --file-alignment 4096 "$build/bin/bundle_window.exe" \
  "$work/bundle/bundle_window.exe"
mkdir "$work/minimal"
x86_64-w64-mingw32-strip --strip-all -o "$work/minimal/minimal_window.exe" \
  "$build/bin/minimal_window.exe"

"$wine_env" start
say "$runs runs of each program, interleaved, after one uncounted start of each"
(cd "$work" && "$wine_env" run "$build/bin/window_probe.exe" startup "$runs" \
  "$(windows_path "$work/bundle/tilborn_app.exe")" \
  "$(windows_path "$work/bundle/bundle_window.exe")" \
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
app, floor, bare = "tilborn_app.exe", "bundle_window.exe", "minimal_window.exe"
def ratio(figures, program):
    return statistics.median(figures[program]) / statistics.median(figures[bare])
print("startup-bench: medians of %d runs" % len(times[app]))
print("startup-bench:                      to window   peak memory")
for program in (app, floor, bare):
    print("startup-bench:   %-20s %8.1f ms  %8.1f MB" % (
        program, statistics.median(times[program]), statistics.median(peaks[program]) / 2**20))
print("startup-bench:   ratio                %8.2f     %8.2f" % (
    ratio(times, app), ratio(peaks, app)))
print("startup-bench:   floor (bundle)       %8.2f     %8.2f" % (
    ratio(times, floor), ratio(peaks, floor)))
if sys.argv[2]:
    with open(os.path.join(sys.argv[2], "startup.json"), "w", encoding="utf-8") as out:
        json.dump({"startup_to_window": ratio(times, app), "peak_memory": ratio(peaks, app),
                   "startup_to_window_floor": ratio(times, floor),
                   "peak_memory_floor": ratio(peaks, floor)}, out)
PY

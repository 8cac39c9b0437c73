#!/usr/bin/env bash
# Start-up of tilborn_app.exe under Wine beside the barest Win32 program that shows one window
# (minimal_window.exe, stripped, with nothing but system libraries), measured in the same run:
# time from process creation to the window being shown (after the engine's first frame) and
# peak memory with the window shown. Every round starts each program once, in a new random
# order, on the one Wine desktop that the probe holds for the whole run; each ratio is the
# median of the rounds' own ratios, printed with the middle half of them as its spread.
#
# A third program, bundle_window.exe, is the bare one run from the bundle with every module
# the host loads and the two system calls it makes before its window: its ratio to the bare
# program is the floor of the host's, what start-up cannot go below while the bundle keeps
# its modules.
#
# A fourth program, engine_window.exe, is the same bare program with the engine's view drawing
# into its window and nothing of the host (no plugin, no Firebase code). Its peak memory over
# the bundle's bare window is the engine's own (its drawing surfaces and what it holds for
# them), which is no part of the product; the host's peak over this program's is what the host
# and the bridge add to everything else, printed as peak_memory_host.
#
# Everything runs from copies in a temporary folder, which is also the programs' working
# directory, so that nothing is written into the bundle or the Windows build folder. With
# TILBORN_BENCH_RESULTS set, the ratios also go to $TILBORN_BENCH_RESULTS/startup.json.
#   RUNS=151 scripts/startup-bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TILBORN_BUILD_DIR:-$root/build/windows}"
# Absolute, since the programs run from the temporary folder.
mkdir -p "$build"
build=$(cd "$build" && pwd)
wine_env="$root/scripts/wine-env.sh"
runs="${RUNS:-151}"

say() { printf 'startup-bench: %s\n' "$*"; }
windows_path() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); echo "Z:${p//\//\\}"; }

say "building the Windows bundle and the probes in $build"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target bundle window_probe minimal_window bundle_window engine_window \
  >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tilborn-startup-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A copy of the bundle whose peer only waits, so that the run measures start-up alone and
# leaves no Firebase files behind.
cp -r "$build/bundle" "$work/bundle"
echo "wait 60000" >"$work/bundle/data/app.so"
# Laid out like the bundle's own modules: stripped, page-aligned.
x86_64-w64-mingw32-objcopy --strip-all --file-alignment 4096 "$build/bin/bundle_window.exe" \
  "$work/bundle/bundle_window.exe"
x86_64-w64-mingw32-objcopy --strip-all --file-alignment 4096 "$build/bin/engine_window.exe" \
  "$work/bundle/engine_window.exe"
mkdir "$work/minimal"
x86_64-w64-mingw32-strip --strip-all -o "$work/minimal/minimal_window.exe" \
  "$build/bin/minimal_window.exe"

"$wine_env" start
say "$runs rounds of the four programs in shuffled order, after one uncounted round"
(cd "$work" && "$wine_env" run "$build/bin/window_probe.exe" startup "$runs" \
  "$(windows_path "$work/bundle/tilborn_app.exe")" \
  "$(windows_path "$work/bundle/bundle_window.exe")" \
  "$(windows_path "$work/bundle/engine_window.exe")" \
  "$(windows_path "$work/minimal/minimal_window.exe")") >"$work/runs.txt"
python3 - "$work/runs.txt" "${TILBORN_BENCH_RESULTS:-}" <<'PY'
import json, os, re, statistics, sys
app, floor, engine, bare = ("tilborn_app.exe", "bundle_window.exe", "engine_window.exe",
                            "minimal_window.exe")
# round -> program -> (milliseconds, peak bytes)
rounds = {}
for line in open(sys.argv[1], encoding="utf-8"):
    run = re.match(r"^([0-9]+) (.*\.exe) ([0-9.]+) ([0-9]+)$", line.strip())
    if run:
        program = run.group(2).rsplit("\\", 1)[-1]
        rounds.setdefault(run.group(1), {})[program] = (float(run.group(3)), int(run.group(4)))
rounds = [figures for figures in rounds.values() if len(figures) == 4]

def quartiles(values):
    low, middle, high = statistics.quantiles(values, n=4, method="inclusive")
    return middle, low, high

def ratios(numerator, denominator, figure):
    """One ratio per round: both programs ran in that round, a few seconds apart, so a load
    that changes over the run cancels out of it."""
    return quartiles([r[numerator][figure] / r[denominator][figure] for r in rounds])

print("startup-bench: %d rounds; medians, with the middle half of the rounds in brackets" %
      len(rounds))
print("startup-bench:                      to window            peak memory")
for program in (app, floor, engine, bare):
    times = quartiles([r[program][0] for r in rounds])
    peaks = quartiles([r[program][1] / 2**20 for r in rounds])
    print("startup-bench:   %-20s %7.1f ms [%.1f-%.1f]  %6.1f MB [%.1f-%.1f]" % (
        (program,) + times + peaks))
figures = {}
for name, numerator, denominator in (("ratio", app, bare), ("floor (bundle)", floor, bare),
                                     ("over its floor", app, floor)):
    times = ratios(numerator, denominator, 0)
    peaks = ratios(numerator, denominator, 1)
    figures[name] = (times[0], peaks[0])
    print("startup-bench:   %-20s %7.3f    [%.3f-%.3f] %6.3f    [%.3f-%.3f]" % (
        (name,) + times + peaks))
# The engine's own memory (the engine window's peak over the bundle's bare window), and the
# host over the engine window: what the host and the bridge add to everything else.
engine_share = quartiles([(r[engine][1] - r[floor][1]) / 2**20 for r in rounds])
host_peaks = ratios(app, engine, 1)
print("startup-bench:   the engine's own     %17.1f MB [%.1f-%.1f]" % engine_share)
print("startup-bench:   over the engine's    %28.3f    [%.3f-%.3f]" % host_peaks)
if sys.argv[2]:
    with open(os.path.join(sys.argv[2], "startup.json"), "w", encoding="utf-8") as out:
        json.dump({"startup_to_window": figures["ratio"][0],
                   "peak_memory": figures["ratio"][1],
                   "peak_memory_host": host_peaks[0],
                   "startup_to_window_floor": figures["floor (bundle)"][0],
                   "peak_memory_floor": figures["floor (bundle)"][1],
                   "startup_over_floor": figures["over its floor"][0]}, out)
PY

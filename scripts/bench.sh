#!/usr/bin/env bash
# Runs every benchmark program of the native build (they are named *_bench), then the start-up
# benchmark under Wine, and ends with one line per measure that has a goal:
#   ratio <name> <value> goal <goal>
# Every figure is a median over repetitions that run interleaved in random order, and every
# ratio divides by a baseline of the same run, so a loaded machine shifts both alike.
#   BENCH_REPETITIONS=5 scripts/bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
repetitions="${BENCH_REPETITIONS:-5}"
results=$(mktemp -d "${TMPDIR:-/tmp}/tilborn-bench.XXXXXX")
trap 'rm -rf "$results"' EXIT

found=0
while IFS= read -r program; do
  found=1
  echo "== ${program#$root/build/native/}"
  "$program" --benchmark_counters_tabular=true \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results/$(basename "$program").json" --benchmark_out_format=json
done < <(find "$root/build/native" -type f -name '*_bench' -perm -u+x | sort)
[ "$found" = 1 ] || echo "no benchmarks built"
# Benchmarks that must run under Wine (start-up time and memory) use the Windows build.
if [ -x "$root/scripts/startup-bench.sh" ]; then
  TILBORN_BENCH_RESULTS="$results" "$root/scripts/startup-bench.sh" ||
    echo "startup-bench failed: its ratios read nan"
fi
echo "== ratios"
python3 "$root/scripts/bench-ratios.py" "$results"

#!/usr/bin/env bash
# Runs every benchmark program of the native build (they are named *_bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
found=0
while IFS= read -r program; do
  found=1
  echo "== ${program#$root/build/native/}"
  "$program" --benchmark_counters_tabular=true
done < <(find "$root/build/native" -type f -name '*_bench' -perm -u+x | sort)
# Benchmarks that must run under Wine (start-up time) live in the Windows build.
if [ -x "$root/scripts/startup-bench.sh" ]; then "$root/scripts/startup-bench.sh"; fi
[ "$found" = 1 ] || echo "no benchmarks built"

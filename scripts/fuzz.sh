#!/usr/bin/env bash
# Runs every libFuzzer program of the fuzz build (named *_fuzz) for the given number of
# seconds each, growing its corpus in the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
while IFS= read -r program; do
  name=$(basename "$program")
  corpus=$(cat "$program.corpus")
  echo "== $name for ${seconds}s, corpus $corpus"
  "$program" -max_total_time="$seconds" -print_final_stats=1 "$corpus"
done < <(find "$root/build/fuzz" -type f -name '*_fuzz' -perm -u+x | sort)

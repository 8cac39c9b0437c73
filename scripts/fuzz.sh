#!/usr/bin/env bash
# Runs every libFuzzer program of the fuzz build (named *_fuzz) for the given number of
# seconds each, growing its corpus in the repository. An input that crashes, trips a
# sanitizer or an assertion, or runs longer than FUZZ_INPUT_TIMEOUT seconds (default 10) ends
# the run with an error: it is saved in build/fuzz/artifacts/ (crash-*, timeout-*, leak-*) and
# never enters the corpus, so the replay in `make test` stays clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
input_timeout=${FUZZ_INPUT_TIMEOUT:-10}
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$artifacts"
while IFS= read -r program; do
  name=$(basename "$program")
  corpus=$(cat "$program.corpus")
  echo "== $name for ${seconds}s, corpus $corpus"
  "$program" -max_total_time="$seconds" -timeout="$input_timeout" \
    -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$corpus"
done < <(find "$root/build/fuzz" -type f -name '*_fuzz' -perm -u+x | sort)

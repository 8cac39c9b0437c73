#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what clang-format makes of it with
# the repository's .clang-format, naming every such file; `clang-format -i FILE` fixes one.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The tracked sources; outside a git checkout, every source outside the build tree.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
    -print | sed 's|^\./||' | sort)
fi

# One clang-format run for all of them; each difference is reported as "FILE:LINE:COL: error".
report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t differing < <(printf '%s\n' "$report" |
  sed -n 's/^\([^ :]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((status != 0)) && ((${#differing[@]} == 0)); then
  printf 'check-format: clang-format failed:\n%s\n' "$report" >&2
  exit 1
fi

if ((${#differing[@]})); then
  for file in "${differing[@]}"; do
    printf 'check-format: %s differs from .clang-format (clang-format -i %s)\n' "$file" "$file" >&2
  done
  exit 1
fi
printf 'check-format: %d sources match .clang-format\n' "${#files[@]}"

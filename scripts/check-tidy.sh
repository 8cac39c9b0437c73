#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the product code: every source that
# the clang Windows build compiles into the bundle or into the installer's custom action DLL,
# and the repository's headers they include.
# Tests, test support, benchmarks, fuzz targets and the end-to-end probes are not in the
# bundle, so they are not checked. Fails on any finding, naming FILE:LINE and the check; an
# intended one is kept with `// NOLINT(check-name): reason` at its line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows-clang"
jobs=${JOBS:-$(nproc)}

if [[ ! -f "$build/compile_commands.json" || ! -f "$build/build.ninja" ]]; then
  echo "check-tidy: no clang Windows build in $build (make windows-clang)" >&2
  exit 1
fi

# The sources the build graph leads from into the bundle; generated ones are not ours to fix.
# Ninja names the sources by absolute path and the files it makes relative to the build.
mapfile -t sources < <(ninja -C "$build" -t inputs bundle installer_actions | grep -E '^/.*\.cpp$' |
  grep -v "^$root/build/" | sort -u)
if ((${#sources[@]} == 0)); then
  echo "check-tidy: the bundle has no sources" >&2
  exit 1
fi

# A source built more than once (the stand-in plugins) reports the same finding once per
# build of it; each finding is named once.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet \
    >"$report" 2>&1 || status=$?
mapfile -t findings < <(sed -n 's/^\(\/[^ :]*:[0-9]*:[0-9]*\): \(warning\|error\): \(.*\)$/\1: \3/p' \
  "$report" | sed "s|^$root/||" | sort -u)

if ((${#findings[@]})); then
  printf 'check-tidy: %s\n' "${findings[@]}" >&2
  count="${#findings[@]} findings"
  ((${#findings[@]} == 1)) && count="1 finding"
  echo "check-tidy: $count in ${#sources[@]} product sources" >&2
  exit 1
fi
if ((status != 0)); then
  printf 'check-tidy: clang-tidy failed:\n' >&2
  cat "$report" >&2
  exit 1
fi
echo "check-tidy: ${#sources[@]} product sources and their headers pass clang-tidy"

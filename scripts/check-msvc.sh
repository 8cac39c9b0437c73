#!/usr/bin/env bash
# Compiles every source of the Windows build, product and tests, with clang-cl through the
# build files' Microsoft branch (/W4 /WX /utf-8 /permissive- /std:c++17), against Wine's
# Windows headers: the msvc-check preset. Microsoft's libraries cannot be had here, so the
# check builds every object file and resource and links nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/msvc-check"
jobs=${JOBS:-$(nproc)}

cmake --preset msvc-check -S "$root" >/dev/null
mapfile -t objects < <(ninja -C "$build" -t targets all | sed -n 's/^\(.*\.\(obj\|res\)\): .*/\1/p')
if ((${#objects[@]} == 0)); then
  echo "check-msvc: the build has no object files" >&2
  exit 1
fi
ninja -C "$build" -j "$jobs" "${objects[@]}"
# A call of a C runtime function that Microsoft deprecates fails a Visual Studio build under
# /WX; the probe shows that it fails this check too.
"$root/cmake/msvc-check/refuse_deprecated.py" "$build" "$root/cmake/msvc-check/crt_deprecation_probe.cpp"
echo "check-msvc: ${#objects[@]} objects compiled by clang-cl"

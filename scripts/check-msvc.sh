#!/usr/bin/env bash
# Compiles every source of the Windows build, product and tests, with clang-cl through the
# build files' Microsoft branch (/W4 /WX /utf-8 /permissive- /std:c++17), against Wine's
# Windows headers: the msvc-check preset. Then links the program and every DLL with lld-link
# through the same build files (cmake/msvc-check/link_rules.cmake and link_check.py), with
# Wine's import libraries for the system's and the C runtime's DLLs, and checks the program's
# export table. Microsoft's C and C++ runtime libraries cannot be had here; the test programs,
# compiled against the mingw-w64 GoogleTest, are compiled and not linked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/msvc-check"
check="$root/cmake/msvc-check"
jobs=${JOBS:-$(nproc)}

# The toolchain file and the check's headers set the compile flags, which CMake reads only when
# it first configures a build folder: a folder configured under other ones is made anew.
stamp=$(cat "$root/cmake/clang-cl-check.cmake" $(find "$check" -type f | sort) | sha256sum)
if [ -d "$build" ] && [ "$(cat "$build/.check-msvc-setup" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$build"
fi
cmake --preset msvc-check -S "$root" >/dev/null
echo "$stamp" >"$build/.check-msvc-setup"
mapfile -t objects < <(ninja -C "$build" -t targets all | sed -n 's/^\(.*\.\(obj\|res\)\): .*/\1/p')
if ((${#objects[@]} == 0)); then
  echo "check-msvc: the build has no object files" >&2
  exit 1
fi
ninja --quiet -C "$build" -j "$jobs" "${objects[@]}" | sed '/^ninja: no work to do\.$/d'
# A call of a C runtime function that Microsoft deprecates fails a Visual Studio build under
# /WX; the probe shows that it fails this check too.
"$check/refuse_deprecated.py" "$build" "$check/crt_deprecation_probe.cpp"
ninja --quiet -C "$build" -j "$jobs" | sed '/^ninja: no work to do\.$/d'
"$check/check_exports.py" "$build/bin/tilborn_app.exe" "$root/host/tilborn_app_msvc.def"
# The link refuses a missing symbol, a duplicate, a missing module definition and mixed C
# runtimes; the probes show each.
"$check/link_probes.py" "$build"
linked=$(find "$build/bin" -maxdepth 1 \( -name '*.exe' -o -name '*.dll' \) -size +0 | wc -l)
echo "check-msvc: ${#objects[@]} objects compiled by clang-cl, $linked programs and DLLs linked" \
  "by lld-link, tilborn_app.exe exports its two entry points"

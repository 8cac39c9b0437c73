#!/usr/bin/env bash
# Makes this machine ready for both builds: Debian packages, the Windows builds of
# FlatBuffers and GoogleTest (cached under build/deps), and the Wine prefix (build/wine).
# Safe to run again: every step checks first and a ready machine passes in seconds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/deps"
prefix="$deps/windows"
mkdir -p "$deps"

say() { printf 'bootstrap: %s\n' "$*"; }

mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/scripts/debian-packages.txt")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  [ "$(id -u)" = 0 ] || { say "packages missing (${missing[*]}); run as root"; exit 1; }
  say "installing Debian packages: ${missing[*]} (a few minutes on a new machine)"
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >"$deps/apt.log" 2>&1 ||
    { say "apt-get install failed; see $deps/apt.log"; exit 1; }
fi

toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# FlatBuffers for Windows, from Debian's source package of the same version as flatc.
if [ ! -f "$prefix/lib/libflatbuffers.a" ]; then
  say "building FlatBuffers for Windows from Debian's source package (about 20 s)"
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    say "adding a deb-src entry so that apt-get source works"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/tilborn-src.list
    fi
    apt-get update -q >/dev/null
  fi
  src="$deps/src"
  rm -rf "$src" && mkdir -p "$src"
  (cd "$src" && apt-get source -q --download-only flatbuffers >"$deps/source.log" 2>&1) ||
    { say "apt-get source flatbuffers failed; see $deps/source.log"; exit 1; }
  tar -xf "$src"/flatbuffers_*.orig.tar.* -C "$src"
  fb=$(find "$src" -maxdepth 1 -type d -name 'flatbuffers-*' | head -n 1)
  cmake -S "$fb" -B "$deps/flatbuffers-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFLATBUFFERS_BUILD_TESTS=OFF -DFLATBUFFERS_BUILD_FLATC=OFF -DFLATBUFFERS_BUILD_FLATHASH=OFF \
    -DFLATBUFFERS_BUILD_FLATLIB=ON -DFLATBUFFERS_INSTALL=ON >"$deps/flatbuffers.log" 2>&1 &&
    cmake --build "$deps/flatbuffers-build" --target install >>"$deps/flatbuffers.log" 2>&1 ||
    { say "FlatBuffers build failed; see $deps/flatbuffers.log"; exit 1; }
fi

# GoogleTest for Windows, from the sources that Debian's googletest package ships.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  say "building GoogleTest for Windows from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF \
    >"$deps/googletest.log" 2>&1 &&
    cmake --build "$deps/googletest-build" --target install >>"$deps/googletest.log" 2>&1 ||
    { say "GoogleTest build failed; see $deps/googletest.log"; exit 1; }
fi

# FlatBuffers once more, compiled by clang-cl for the Microsoft-front-end check, which links the
# program with it (scripts/check-msvc.sh), from the same sources.
if [ ! -f "$deps/msvc-check/lib/flatbuffers.lib" ]; then
  say "building FlatBuffers with clang-cl for the Microsoft-front-end check (about 10 s)"
  fb=$(find "$deps/src" -maxdepth 1 -type d -name 'flatbuffers-*' | head -n 1)
  [ -n "$fb" ] || { say "FlatBuffers' sources are missing from $deps/src; remove $prefix"; exit 1; }
  log="$deps/flatbuffers-msvc-check.log"
  cmake -S "$fb" -B "$deps/flatbuffers-msvc-check-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/clang-cl-check.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/msvc-check" \
    -DFLATBUFFERS_BUILD_TESTS=OFF -DFLATBUFFERS_BUILD_FLATC=OFF -DFLATBUFFERS_BUILD_FLATHASH=OFF \
    -DFLATBUFFERS_BUILD_FLATLIB=ON -DFLATBUFFERS_INSTALL=ON >"$log" 2>&1 &&
    cmake --build "$deps/flatbuffers-msvc-check-build" --target install >>"$log" 2>&1 ||
    { say "FlatBuffers build with clang-cl failed; see $log"; exit 1; }
fi

# The Wine prefix lives in the build tree, never in the user's home.
"$root/scripts/wine-env.sh" prefix

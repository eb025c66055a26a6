#!/usr/bin/env bash
# windows.sh [--package]: the Windows build, made on Debian. Builds SDL2,
# libpng and zlib for 64-bit Windows with MinGW-w64 from Debian's own source
# packages into build-windows/deps (once: a later run reuses them), then
# kveltrim.exe into build-windows. With --package it also makes the zip,
# kveltrim-VERSION-windows-x64.zip, in build-windows.
# The game's data files come from the native build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
package=0
for arg in "$@"; do
  case "$arg" in
    --package) package=1 ;;
    *) echo "usage: scripts/windows.sh [--package]" >&2; exit 2 ;;
  esac
done

out=$root/build-windows
deps=$out/deps
prefix=$deps/prefix
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
toolchain=$root/cmake/mingw-w64-x86_64.cmake

scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target gamedata

# The libraries: each built once, marked done by a stamp in the prefix.
if [ ! -e "$prefix/.built" ]; then
  scripts/windows-deps.sh "$deps/src"
  rm -rf "$deps/work" "$prefix"
  mkdir -p "$deps/work" "$prefix/include" "$prefix/lib" "$prefix/licenses"
  cd "$deps/work"
  for dsc in "$deps"/src/*.dsc; do
    dpkg-source -x --no-check "$dsc" >/dev/null
  done

  echo "windows.sh: zlib"
  cd "$deps"/work/zlib-*/
  # The static library alone, linked into the program.
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$jobs" --target zlibstatic >/dev/null
  cp zlib.h build/zconf.h "$prefix/include/"
  cp build/libzlibstatic.a "$prefix/lib/libz.a"
  cp LICENSE "$prefix/licenses/zlib.txt"

  echo "windows.sh: libpng"
  cd "$deps"/work/libpng1.6-*/
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
  cmake --build build -j"$jobs" >/dev/null
  cmake --install build >/dev/null
  cp LICENSE "$prefix/licenses/libpng.txt"

  echo "windows.sh: SDL2"
  cd "$deps"/work/libsdl2-*/
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF >/dev/null
  cmake --build build -j"$jobs" >/dev/null
  cmake --install build >/dev/null
  cp LICENSE.txt "$prefix/licenses/SDL2.txt"

  cd "$root"
  rm -rf "$deps/work"
  touch "$prefix/.built"
fi

cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DKV_TESTS=OFF -DKV_DATA_FROM="$root/build/data" >/dev/null
cmake --build "$out" -j"$jobs"
if [ "$package" -eq 1 ]; then
  (cd "$out" && cpack -G ZIP >/dev/null)
  ls "$out"/kveltrim-*-windows-x64.zip
fi

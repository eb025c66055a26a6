#!/usr/bin/env bash
# windows-test.sh [-v] [-k PATTERN]: the Windows build (scripts/windows.sh)
# tested under Wine beside the Linux build in build/ (its kveltrim-server
# the world table the Windows game sends to), by the test program
# tests/wine/wine_test.py (its cases are listed there; the arguments go to
# it). Skipped, with a line saying so, where the packages cannot be
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! scripts/apt-missing.sh "the Windows test" wine64 xvfb openbox xdotool python3 openssl ||
   ! scripts/windows-deps.sh build-windows/deps/src; then
  echo "windows-test.sh: skipped: the Windows build or Wine cannot be installed here"
  exit 0
fi
scripts/windows.sh --package >/dev/null
cmake --build build -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target kveltrim kveltrim-server >/dev/null
exec python3 tests/wine/wine_test.py "$@"

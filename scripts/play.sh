#!/usr/bin/env bash
# Installs what the game needs that is missing, builds the game alone (a
# new build tree leaves the tests out; an existing one is kept as it is
# configured) and starts it at speed 33.
# Further arguments go to the game, e.g. scripts/play.sh --fullscreen 33 5
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --game
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target kveltrim
if [ $# -eq 0 ]; then set -- 33; fi
exec build/kveltrim "$@"

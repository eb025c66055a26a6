#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the game at speed 33.
# Further arguments go to the game, e.g. scripts/play.sh --fullscreen 33 5
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ $# -eq 0 ]; then set -- 33; fi
exec build/kveltrim "$@"

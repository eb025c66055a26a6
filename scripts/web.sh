#!/usr/bin/env bash
# Builds the browser version into build-web/site and serves it on
# 127.0.0.1 (default port 8033): scripts/web.sh [port]
# With --build-only it only builds. The game's data files come from the
# native build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8033
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    [0-9]*) port="$arg" ;;
    *) echo "usage: scripts/web.sh [--build-only] [port]" >&2; exit 2 ;;
  esac
done

scripts/web-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target gamedata

# Debian's emscripten: its node modules where node is not Debian's, and a
# writable cache of the system libraries in the build tree (the first build
# fills it, about half a minute on several cores).
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=
export EM_CACHE="$PWD/build-web/emcache"
emcmake cmake -S platform/web -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DKV_DATA_DIR="$PWD/build/data" -DKV_ICON_DIR="$PWD/build/icons" >/dev/null
cmake --build build-web -j"$(nproc)"

if [ "$serve" -eq 1 ]; then
  echo "KVELTRIM in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi

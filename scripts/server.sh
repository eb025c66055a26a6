#!/usr/bin/env bash
# Installs what the world table's server needs that is missing, builds it and
# the browser page, and serves both on http://127.0.0.1:8034/, its SQLite
# database in $XDG_DATA_HOME/kveltrim/world.db (~/.local/share/kveltrim).
# Further arguments go to the server (scripts/server.sh -h lists them), e.g.
#   scripts/server.sh --db=postgresql://kv@db.example/kveltrim --listen=0.0.0.0:8034
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --server
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
fi
cmake --build build -j"$(nproc)" --target kveltrim-server
site=()
if scripts/web.sh --build-only; then
  site=(--site="$PWD/build-web/site")
else
  echo "server.sh: the browser page could not be built (emscripten could not be installed);" \
       "serving the world table's API without it" >&2
fi
exec build/kveltrim-server "${site[@]}" "$@"

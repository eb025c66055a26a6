#!/usr/bin/env bash
# Builds the browser version into build-web/site and serves it on
# 127.0.0.1: scripts/web.sh [--build-only] [port]
# Without a port it serves on 8033, or the next free port after it; a port
# named that is taken is an error. The game's data files come from the
# native build in build/. The builds' output goes to build-web/build.log,
# shown when a build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    [0-9]*) port="$arg" ;;
    *) echo "usage: scripts/web.sh [--build-only] [port]" >&2; exit 2 ;;
  esac
done

# Whether a port of 127.0.0.1 is free to listen on.
port_free() {
  python3 -c 'import socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(1)' "$1"
}
if [ "$serve" -eq 1 ]; then
  if [ -n "$port" ]; then
    port_free "$port" || { echo "scripts/web.sh: port $port is taken; name another: scripts/web.sh PORT" >&2; exit 1; }
  else
    port=8033
    while ! port_free "$port"; do
      port=$((port + 1))
      [ "$port" -lt 8133 ] || { echo "scripts/web.sh: ports 8033 to 8132 are taken; name one: scripts/web.sh PORT" >&2; exit 1; }
    done
  fi
fi

scripts/web-deps.sh
mkdir -p build-web
log=build-web/build.log
: > "$log"
step() {
  echo "$1"
  shift
  if ! "$@" >> "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "scripts/web.sh: failed; the whole output is in $log" >&2
    exit 1
  fi
}
step "Building the game's data files (build/)" \
  sh -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j"$(nproc)" --target gamedata'

# Debian's emscripten: its node modules where node is not Debian's, and a
# writable cache of the system libraries in the build tree (the first build
# fills it, about half a minute on several cores).
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=
export EM_CACHE="$PWD/build-web/emcache"
step "Building the browser version (build-web/site)" \
  sh -c 'emcmake cmake -S platform/web -B build-web -DCMAKE_BUILD_TYPE=Release \
           -DKV_DATA_DIR="$PWD/build/data" -DKV_ICON_DIR="$PWD/build/icons" &&
         cmake --build build-web -j"$(nproc)"'

if [ "$serve" -eq 1 ]; then
  echo "KVELTRIM in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi

#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing: through
# apt-get when run as root, otherwise it prints the line to run. With
# --game, only those the game itself needs (no tests, no packaging, no
# libretro core: retroarch-dev carries RetroArch's libretro.h, the core's API);
# with --server, those the game and the world table's server need.
set -euo pipefail

game=(cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev nlohmann-json3-dev libcurl4-openssl-dev)
server=(libcpp-httplib-dev libsqlite3-dev libpq-dev)
if [ "${1:-}" = --game ]; then
  exec "$(dirname "$0")/apt-missing.sh" kveltrim "${game[@]}"
fi
if [ "${1:-}" = --server ]; then
  exec "$(dirname "$0")/apt-missing.sh" kveltrim-server "${game[@]}" "${server[@]}"
fi
# postgresql: the server's tests start a cluster of their own.
exec "$(dirname "$0")/apt-missing.sh" kveltrim "${game[@]}" "${server[@]}" postgresql \
  libgtest-dev libgmock-dev libbenchmark-dev \
  desktop-file-utils appstream man-db dpkg-dev file xvfb openbox retroarch-dev

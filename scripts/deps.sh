#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing: through
# apt-get when run as root, otherwise it prints the line to run. With
# --game, only those the game itself needs (no tests, no packaging).
set -euo pipefail

game=(cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev nlohmann-json3-dev libcurl4-openssl-dev)
if [ "${1:-}" = --game ]; then
  exec "$(dirname "$0")/apt-missing.sh" kveltrim "${game[@]}"
fi
exec "$(dirname "$0")/apt-missing.sh" kveltrim "${game[@]}" \
  libgtest-dev libgmock-dev libbenchmark-dev \
  desktop-file-utils appstream man-db dpkg-dev file

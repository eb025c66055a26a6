#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing: through
# apt-get when run as root, otherwise it prints the line to run.
set -euo pipefail

exec "$(dirname "$0")/apt-missing.sh" kveltrim \
  cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  desktop-file-utils appstream man-db dpkg-dev file

#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing: through
# apt-get when run as root, otherwise it prints the line to run.
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          desktop-file-utils man-db dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "kveltrim needs these packages; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

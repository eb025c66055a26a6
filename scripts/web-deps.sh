#!/usr/bin/env bash
# Installs what the browser build and its test need from Debian: emscripten,
# chromium and node (with apt-get when run as root, otherwise it prints the line
# to run). Exits 1 when they are missing and cannot be installed.
set -euo pipefail

packages=(emscripten chromium python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Any node of 18 or later drives the browser test; Debian's if there is none.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "the browser build needs these packages; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

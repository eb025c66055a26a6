#!/usr/bin/env bash
# Installs what the browser build needs from Debian (the native game's build,
# which draws the data files, emscripten and python3 to serve the page); with
# --test also what its test needs: node and npm, and the test's browsers
# (chromium, firefox-esr, WebKitGTK's driver and Xvfb for it). Through apt-get
# when run as root, otherwise it prints the line to run. Exits 1 when they are
# missing and cannot be installed.
set -euo pipefail
here=$(dirname "$0")

"$here/deps.sh" --game
packages=(emscripten python3)
if [ "${1:-}" = --test ]; then
  packages+=(chromium firefox-esr webkit2gtk-driver xvfb)
  # Any node of 18 or later drives the browser test; Debian's if there is none.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
exec "$here/apt-missing.sh" "the browser build" "${packages[@]}"

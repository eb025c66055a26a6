#!/usr/bin/env bash
# Installs what the browser build and its test need from Debian: emscripten,
# node, and the test's browsers (chromium, firefox-esr, WebKitGTK's driver and
# Xvfb for it), with apt-get when run as root, otherwise it prints the line to
# run. Exits 1 when they are missing and cannot be installed.
set -euo pipefail

packages=(emscripten chromium firefox-esr webkit2gtk-driver xvfb python3)
# Any node of 18 or later drives the browser test; Debian's if there is none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
exec "$(dirname "$0")/apt-missing.sh" "the browser build" "${packages[@]}"

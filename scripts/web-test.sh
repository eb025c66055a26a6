#!/usr/bin/env bash
# Builds the browser version and runs its test in Debian's chromium, headless.
# Where emscripten, chromium or node cannot be installed, it says so and
# passes: the browser build is an extra, the game's own tests run without it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! scripts/web-deps.sh; then
  echo "web: SKIPPED, the browser build and test need emscripten, chromium and node (see above)"
  exit 0
fi
scripts/web.sh --build-only
# The native game headless, whose pictures the browser's must match, and the
# world table's server for the page's world table test.
cmake --build build -j"$(nproc)" --target kveltrim kveltrim-server

# The test's one npm package, at the version the lock file names, in the
# build tree.
mkdir -p build-web/webtest
cp tests/web/package.json tests/web/package-lock.json build-web/webtest/
(cd build-web/webtest && npm ci --no-audit --no-fund --loglevel=error)

export KV_SITE=build-web/site KV_BINARY=build/kveltrim KV_OUT=build-web/test KV_NODE_DIR=build-web/webtest
timeout 900 node --test tests/web/browser_test.mjs
# The site around the game: its failure pages, file names, icons, offline play.
timeout 300 node --test tests/web/site_test.mjs
# The world table in the page, against kveltrim-server serving the site.
KV_SERVER=build/kveltrim-server timeout 300 node --test tests/web/world_test.mjs
echo "web: the browser's screenshots are in build-web/test"

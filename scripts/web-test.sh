#!/usr/bin/env bash
# Builds the browser version and runs its test in each engine: Debian's
# chromium and firefox-esr, headless, and WebKitGTK's MiniBrowser under Xvfb.
# Where emscripten, chromium or node cannot be installed, it says so and
# passes: the browser build is an extra, the game's own tests run without it.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! scripts/web-deps.sh --test; then
  echo "web: SKIPPED, the browser build and test need emscripten, node and the browsers (see above)"
  exit 0
fi
scripts/web.sh --build-only
# Two links of the same sources lay out the same site, byte for byte, so a
# returning player fetches only what changed.
site_sums() { (cd build-web/site && sha256sum -- * | sort); }
first=$(site_sums)
rm build-web/game/kveltrim.js
scripts/web.sh --build-only >/dev/null
if [ "$(site_sums)" != "$first" ]; then
  echo "web: FAILED, a second link of the same sources gave another site:" >&2
  diff <(echo "$first") <(site_sums) >&2 || true
  exit 1
fi
echo "web: a second link gave the same site, byte for byte"
# The native game headless, whose pictures the browser's must match, and the
# world table's server for the page's world table test.
cmake --build build -j"$(nproc)" --target kveltrim kveltrim-server

# The test's npm packages (the drivers of chromium and firefox), at the
# versions the lock file names, in the build tree.
mkdir -p build-web/webtest
cp tests/web/package.json tests/web/package-lock.json build-web/webtest/
(cd build-web/webtest && npm ci --no-audit --no-fund --loglevel=error)

export KV_SITE=build-web/site KV_BINARY=build/kveltrim KV_OUT=build-web/test KV_NODE_DIR=build-web/webtest \
       KV_SERVER=build/kveltrim-server
# One engine after another, as the cases play in real time: the browser
# test, then the world table in the page against kveltrim-server serving
# the site.
for engine in chromium firefox webkit; do
  echo "web: the browser test in $engine"
  KV_ENGINE=$engine timeout 900 node --test tests/web/browser_test.mjs
  echo "web: the world table's test in $engine"
  KV_ENGINE=$engine timeout 300 node --test tests/web/world_test.mjs
done
# The site around the game: its failure pages, file names, icons, offline play.
timeout 300 node --test tests/web/site_test.mjs
echo "web: the browser's screenshots are in build-web/test"

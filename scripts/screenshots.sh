#!/usr/bin/env bash
# Redraws the README's screenshots docs/play.png, docs/fortress.png and
# docs/ending.png: kvshots takes them from the autopilot's whole game on the
# headless host, mkdata enlarges them to twice their size.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kvshots mkdata
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
build/tests/kvshots "$shots"
for name in play fortress ending; do
  build/tools/mkdata/mkdata --enlarge "$shots/$name.png" "docs/$name.png"
done
echo "docs/play.png, docs/fortress.png and docs/ending.png redrawn"

#!/usr/bin/env bash
# Redraws the README's pictures. The animated captures docs/*.webp are
# moments of the regression demo of a whole game (tests/demos/wholegame.dem,
# played at speed 60), replayed on the headless host by kvclips: 25 pictures
# a second at 640 x 480, joined by img2webp into a lossless looping WebP.
# The stills docs/play.png, docs/fortress.png and docs/ending.png (the
# software centres' screenshots) come from the autopilot's whole game:
# kvshots takes them, mkdata enlarges them to twice their size. The same
# sources give the same bytes each time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/apt-missing.sh screenshots.sh webp
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target kvshots kvclips mkdata
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

# name, from and to (ms of the demo's virtual clock): what the capture shows.
clips=(
  "balls    31000  35000"  # level 3: red and orange balls bounce, the ship fires up
  "waves   215000 219000"  # level 13, a bonus level: the balls come in formation waves
  "fortress 276000 280000" # level 15: the skull fortress's cannons fire their beams
  "doors   570000 574000"  # level 16: the door walls come down, the ship steers through
  "ending  593000 596200"  # the last door walls, then the ending picture
)
for clip in "${clips[@]}"; do
  read -r name from to <<<"$clip"
  mkdir "$shots/$name"
  build/tests/kvclips tests/demos/wholegame.dem "$from" "$to" "$shots/$name"
  img2webp -loop 0 -lossless -d 40 "$shots/$name"/*.png -o "docs/$name.webp"
done

build/tests/kvshots "$shots"
for name in play fortress ending; do
  build/tools/mkdata/mkdata --enlarge "$shots/$name.png" "docs/$name.png"
done
echo "docs/play.png, docs/fortress.png and docs/ending.png redrawn"

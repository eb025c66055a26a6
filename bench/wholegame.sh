#!/usr/bin/env bash
# bench/wholegame.sh BUILD [RUNS]: the whole won game of the longest
# regression demo, replayed headless by BUILD/kveltrim from process start to
# exit (median of RUNS runs, 15 by default), against the plain loop of its
# pixel work: the pixels the game writes in the whole run, counted by a copy
# of the tree built with bench/pixelcount.patch (a counter in the machine's
# checked write and a comparison of the screen at each frame), each at the
# cost of a pixel of BUILD/bench/kvbench's BM_PlainSpritePixels (a 16 x 16
# sprite with holes written pixel by pixel through the same checked write).
set -euo pipefail
build=$(realpath "$1")
runs=${2:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
demo=$root/tests/demos/wholegame.dem
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pixel work, from the committed tree with the counter added.
git -C "$root" archive HEAD | tar -x -C "$work"
patch -s -d "$work" -p1 < "$root/bench/pixelcount.patch"
cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
cmake --build "$work/build" -j8 --target kveltrim >/dev/null
counts=$("$work/build/kveltrim" --timedemo="$demo" 2>&1 >/dev/null | grep '^pixel work')
written=$(sed -E 's/.* ([0-9]+) pixels written.*/\1/' <<<"$counts")
changed=$(sed -E 's/.* ([0-9]+) changed.*/\1/' <<<"$counts")

# The plain loop's cost of a pixel, in nanoseconds (256 pixels a pass).
sprite_ns=$("$build/bench/kvbench" --benchmark_filter='^BM_PlainSpritePixels$' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    grep '_median' | cut -d, -f3)
pixel_ns=$(awk -v t="$sprite_ns" 'BEGIN { printf "%.4f", t / 256 }')

# The whole process, start to exit.
times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$build/kveltrim" --timedemo="$demo" >/dev/null
    times+=($(( ($(date +%s%N) - start) / 1000 )))
done
median_us=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

awk -v w="$written" -v c="$changed" -v ns="$pixel_ns" -v us="$median_us" -v counts="$counts" 'BEGIN {
    printf "%s\nplain loop: %.4f ns a pixel\n", counts, ns
    printf "whole game, process start to exit: %.1f ms (median of runs)\n", us / 1000
    printf "plain loop of the pixels written: %.1f ms, the game at %.2f of its speed\n", w * ns / 1e6, w * ns / 1e3 / us
    printf "plain loop of the pixels changed: %.1f ms, the game at %.2f of its speed\n", c * ns / 1e6, c * ns / 1e3 / us
}'

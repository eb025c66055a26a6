#!/usr/bin/env bash
# The window's pace under an X display (Xvfb is enough): the wall time from
# the start key to the exit after N frames, less that of a 10-frame run,
# best of three, against the designed time of the same frames at speed 33 on
# level 1: 8 ms a frame, and the fixed waits of the screens between them (a
# ship lost without a player at the keys), as the headless host's virtual
# clock counts them.
# usage: bench/window_pace.sh BINARY [N]   (DISPLAY set; xdotool installed)
set -euo pipefail
. "$(dirname "$0")/window_common.sh"
bin=$(realpath "$1")
n=${2:-1500}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# One run: start at the title, tap Space, time until the process ends.
run() {
  local frames=$1
  "$bin" --no-config --seed=1 --stats --max-frames="$frames" 33 2>"$dir/stats" &
  local pid=$!
  window_of "$pid" >/dev/null
  local t0 t1
  t0=$(date +%s.%N)
  xdotool key space
  wait "$pid"
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

best() {
  local frames=$1 best=""
  for _ in 1 2 3; do
    t=$(run "$frames")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

short=$(best 10)
long=$(best "$n")
cat "$dir/stats"
# The designed time: the virtual clock between frames 10 and N of the same
# game headless (the game after the start key does not depend on its moment).
printf 't1000 press SPACE\nf10 state %s/a.json\nf%d state %s/b.json\n' "$dir" "$n" "$dir" >"$dir/script"
"$bin" --headless --seed=1 --script="$dir/script" --max-frames="$n" 33
ms() { grep -o '"time_ms": *[0-9]*' "$1" | grep -o '[0-9]*$'; }
designed=$(echo "($(ms "$dir/b.json") - $(ms "$dir/a.json")) / 1000" | bc -l)
printf 'frames %d: %.3f s less %.3f s = %.3f s against %.3f s designed (%+.2f%%)\n' \
  "$n" "$long" "$short" "$(echo "$long - $short" | bc -l)" "$designed" \
  "$(echo "($long - $short - $designed) * 100 / $designed" | bc -l)"

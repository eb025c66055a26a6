#!/usr/bin/env bash
# Taps the window takes in one pump of its events: the game is stopped
# (SIGSTOP), P goes down and up, the game goes on (SIGCONT), so its next pump
# holds the press and the release together. Each try is one run of 200
# frames at speed 33 (1.6 s of play, over before the first ship is lost):
# a run that still stands 3 s after the tap was paused by it. The same is
# counted for a tap sent while the game runs.
# usage: bench/window_taps.sh BINARY [TRIES]   (DISPLAY set; xdotool installed)
set -euo pipefail
. "$(dirname "$0")/window_common.sh"
bin=$(realpath "$1")
tries=${2:-6}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# One run: start a game, tap P after 0.5 s of play; 1 when it paused.
try() {
  local how=$1
  "$bin" --no-config --seed=1 --max-frames=200 33 2>/dev/null &
  local pid=$!
  window_of "$pid" >/dev/null
  xdotool key space
  sleep 0.5
  if [ "$how" = stopped ]; then
    kill -STOP "$pid"
    xdotool keydown p
    xdotool keyup p
    kill -CONT "$pid"
  else
    xdotool key p
  fi
  sleep 3
  local paused=0
  if kill -0 "$pid" 2>/dev/null; then
    paused=1
    xdotool key p # play on to the frame limit
  fi
  wait "$pid"
  echo "$paused"
}

for how in stopped running; do
  n=0
  for _ in $(seq "$tries"); do
    n=$((n + $(try "$how")))
  done
  echo "P tapped with the game $how: paused $n times in $tries"
done
